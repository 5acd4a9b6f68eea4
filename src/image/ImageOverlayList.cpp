#include "image/ImageOverlayList.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementBase.h"
#include "dicom/SFElementSet.h"
#include "image/ImageOverlay.h"

ImageOverlayList::ImageOverlayList() = default;
ImageOverlayList::~ImageOverlayList() = default;

std::unique_ptr<ImageOverlayList> ImageOverlayList::clone() const
{
    auto copy = std::make_unique<ImageOverlayList>();
    for (const auto& o : overlays)
        copy->add(o->clone());
    return copy;
}

void ImageOverlayList::add(ImageOverlay* overlay)
{
    if (overlay)
        overlays.emplace_back(overlay);
}

namespace {

// The overlay data of a group from the data set itself.
bool elementData(const SFElementSet& dataSet, std::uint16_t g, const std::uint8_t*& bytes, std::uint64_t& length)
{
    const SFElementBase* data = dataSet.find(g, 0x3000);
    if (!data || data->getLength(0) == 0 || !*data->getValuePointer(0))
        return false;
    bytes = *data->getValuePointer(0);
    length = data->getLength(0);
    return true;
}

} // namespace

void ImageOverlayList::load(const SFElementSet& dataSet)
{
    loadGroups(dataSet, [&](std::uint16_t g, const std::uint8_t*& bytes, std::uint64_t& length) {
        return elementData(dataSet, g, bytes, length);
    });
}

void ImageOverlayList::load(const SFDicomFile& file)
{
    loadGroups(file, [&](std::uint16_t g, const std::uint8_t*& bytes, std::uint64_t& length) {
        return file.getOverlayData(bytes, length, g);
    });
}

template<typename OverlayData>
void ImageOverlayList::loadGroups(const SFElementSet& dataSet, OverlayData overlayData)
{
    for (unsigned k = 0; k <= 254; k += 2) {
        const auto g = static_cast<std::uint16_t>(0x6000 + k);
        const std::uint8_t* bytes = nullptr;
        std::uint64_t length = 0;
        if (!overlayData(g, bytes, length))
            continue;
        const int rows = dataSet.getUShort(g, 0x0010);
        const int columns = dataSet.getUShort(g, 0x0011);
        const int originRow = static_cast<std::int16_t>(dataSet.getUShort(g, 0x0050, 0));
        const int originColumn = static_cast<std::int16_t>(dataSet.getUShort(g, 0x0050, 1));
        std::string typeText;
        dataSet.getStringTrim(typeText, g, 0x0040);
        auto* overlay = new ImageOverlay();
        overlay->setData(typeText, originColumn, originRow, columns, rows, bytes, static_cast<std::size_t>(length));
        dataSet.getStringTrim(overlay->activationLayer, g, 0x1001);
        dataSet.getStringTrim(overlay->description, g, 0x0022);
        if (dataSet.find(g, 0x1200))
            overlay->setGray(static_cast<std::int16_t>(dataSet.getUShort(g, 0x1200)));
        if (dataSet.find(g, 0x1201) && dataSet.find(g, 0x1202) && dataSet.find(g, 0x1203))
            overlay->setColor(static_cast<std::uint8_t>(dataSet.getUShort(g, 0x1201) >> 8),
                              static_cast<std::uint8_t>(dataSet.getUShort(g, 0x1202) >> 8),
                              static_cast<std::uint8_t>(dataSet.getUShort(g, 0x1203) >> 8));
        add(overlay);
    }
}
