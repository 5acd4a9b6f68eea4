// The ECV and fat-fraction maps: the pixels of a stack's images replaced by
// percentages, the images marked as derived images.
//
// ECV: every rescaled value v becomes v x (1 - hematocrit / 100) / blood x
// 100, limited to 0..100 %, stored over the full range of the sample type
// (0 .. max) with the slope 100 / max, so that 100 % never wraps. An image
// loaded again later is converted again while the map stays on; the map's
// own pixel images carry an id of their own, so an image is converted once
// per load.
//
// Fat fraction: (ip - op) / (2 ip) from the in-phase and out-of-phase images
// at the same position, in hundredths of a percent in a signed 16-bit image
// with the slope 0.01.

#include "model/document/ImageModel.h"

#include "dicom/SFDicomFile.h"
#include "dicom/UIDCreator.h"
#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Ids of the pixel images the maps make.
constexpr int kEcvImageId = 0x45435600;
constexpr int kFatImageId = 0x46415400;

// The rescaled value of a pixel: the mean over its samples of slope x factor
// x stored - offset.
double rescaledValue(const VMkImage& image, int x, int y)
{
    const int samples = std::max(image.getSamplesPerPixel(), 1);
    double sum = 0;
    for (int s = 0; s < samples; ++s)
        sum += image.getStoredValue(x, y, s);
    return image.getRescaleSlope() * image.getValueFactor() * (sum / samples) - image.getValueOffset();
}

std::unique_ptr<VMkImage> makeImage(int id, int width, int height, int bitsStored, int bitsAllocated,
                                    bool isSigned, const std::vector<std::int32_t>& values)
{
    const std::size_t count = values.size();
    std::vector<std::uint8_t> bytes;
    if (bitsAllocated <= 8) {
        bytes.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<std::uint8_t>(values[i]);
    } else {
        bytes.resize(count * 2);
        for (std::size_t i = 0; i < count; ++i) {
            const auto word = static_cast<std::uint16_t>(values[i]);
            bytes[2 * i] = static_cast<std::uint8_t>(word & 0xff);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
        }
    }
    const PixelFormat format{.size = {width, height}, .samplesPerPixel = 1, .bitsStored = bitsStored,
                             .bitsAllocated = bitsAllocated, .isSigned = isSigned};
    const PixelInput input{.data = bytes.data(), .length = bytes.size(), .maskHighBits = true};
    return VMkImage::create(id, format, PixelCompression::Native, input);
}

constexpr const char* kSecondaryCapture = "1.2.840.10008.5.1.4.1.1.7";

void writeEcvAttributes(SFElementSet& data, const std::string& sopClass, double slope)
{
    data.setString(0x0008, 0x1150, "UI", sopClass);
    data.setDouble(0x0028, 0x1050, "DS", 50);
    data.setDouble(0x0028, 0x1051, "DS", 100);
    data.setString(0x0008, 0x0016, "UI", kSecondaryCapture);
    data.setDouble(0x0028, 0x1052, "DS", 0);
    data.setDouble(0x0028, 0x1053, "DS", slope);
    data.setString(0x0028, 0x1054, "LO", "PCT");
}

// The record's SOP Class UID, else its data set's.
std::string sopClassOf(const ImageInfo& image)
{
    const std::string& own = image.getAttr(ImageAttr::SopClassUid);
    if (!own.empty() || !image.getDicomFile())
        return own;
    return image.getDicomFile()->getString(0x0008, 0x0016);
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string formatTime(const std::tm& time, const char* pattern)
{
    char text[32] = {};
    std::strftime(text, sizeof text, pattern, &time);
    return text;
}

}  // namespace

bool ImageModel::applyEcvTo(ImageInfo& image)
{
    const VMkImage* source = image.getPixelImage();
    if (!source || source->getId() == kEcvImageId)
        return false;
    const int width = source->getWidth();
    const int height = source->getHeight();
    const int bitsAllocated = source->getBitsAllocated() <= 8 ? 8 : 16;
    const int bitsStored = std::clamp(source->getBitsStored(), 1, bitsAllocated);
    const bool isSigned = source->getIsSigned();
    const std::int32_t maxStored = isSigned ? (1 << (bitsStored - 1)) - 1 : (1 << bitsStored) - 1;
    if (width <= 0 || height <= 0 || maxStored <= 0)
        return false;
    const double fraction = 1 - stored_.ecvHematocrit / 100;
    std::vector<std::int32_t> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double ecv = rescaledValue(*source, x, y) * fraction / stored_.ecvIodine * 100;
            ecv = std::isfinite(ecv) ? std::clamp(ecv, 0.0, 100.0) : 0.0;
            values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::int32_t>(std::lround(ecv / 100 * maxStored));
        }
    std::unique_ptr<VMkImage> map = makeImage(kEcvImageId, width, height, bitsStored, bitsAllocated, isSigned, values);
    if (!map)
        return false;
    map->setRescaleSlope(100.0 / maxStored);
    map->setValueOffset(0);
    image.setPixelImage(map.release());
    image.setWindow(100, 50, false);
    image.setDefaultWindow(100, 50);
    if (SFDicomFile* data = image.getDicomFile())
        writeEcvAttributes(*data, sopClassOf(image), 100.0 / maxStored);
    return true;
}

void ImageModel::refreshEcvMap()
{
    if (!stored_.ecvEnabled)
        return;
    if (!(stored_.ecvHematocrit > 0 && stored_.ecvHematocrit < 100 && stored_.ecvIodine > 0)) {
        stored_.ecvEnabled = false;
        stored_.ecvHematocrit = stored_.ecvIodine = 0;
        return;
    }
    for (ImageInfo* image : getImageList())
        applyEcvTo(*image);
}

void ImageModel::applyEcvOnLoad(ImageInfo& image)
{
    if (stored_.ecvEnabled && stored_.ecvHematocrit > 0 && stored_.ecvHematocrit < 100 && stored_.ecvIodine > 0)
        applyEcvTo(image);
}

bool ImageModel::buildFatFractionMap(ImageModel& outOfPhase)
{
    // The partners are matched by image position while the map is made.
    struct SyncKeyHold {
        int saved = ImageModel::settings().syncKey;
        SyncKeyHold() { ImageModel::settings().syncKey = 2; }
        ~SyncKeyHold() { ImageModel::settings().syncKey = saved; }
    } hold;
    const std::tm now = localNow();
    if (!outOfPhase.isReady())
        return false;
    const std::string seriesUid = UIDCreator::instance().createSeriesUID(now);
    for (ImageInfo* image : getImageList()) {
        if (!image->hasPixelImage() && !loadPlainPixels(*image, false))
            return false;
        const int partnerIndex = outOfPhase.findIndexOfImagePosition(this, image);
        ImageInfo* partner = partnerIndex >= 0 ? outOfPhase.getImageAt(partnerIndex) : nullptr;
        if (!partner || (!partner->hasPixelImage() && !outOfPhase.loadPlainPixels(*partner, false)))
            return false;
        const VMkImage* ip = image->getPixelImage();
        const VMkImage* op = partner->getPixelImage();
        if (!ip || !op || ip->getWidth() != op->getWidth() || ip->getHeight() != op->getHeight() ||
            ip->getSamplesPerPixel() != op->getSamplesPerPixel() || ip->getBitsStored() != op->getBitsStored())
            return false;
        const int width = ip->getWidth();
        const int height = ip->getHeight();
        std::vector<std::int32_t> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double inPhase = rescaledValue(*ip, x, y);
                const double outPhase = rescaledValue(*op, x, y);
                double fat = inPhase > 0 ? (inPhase - outPhase) / (2 * inPhase) * 10000 : 0;
                fat = std::isfinite(fat) ? std::clamp(fat, -32768.0, 32767.0) : 0.0;
                values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    static_cast<std::int32_t>(std::lround(fat));
            }
        std::unique_ptr<VMkImage> map = makeImage(kFatImageId, width, height, 16, 16, true, values);
        if (!map)
            return false;
        map->setRescaleSlope(0.01);
        map->setValueOffset(0);
        const std::string inPhaseSop = image->getAttr(ImageAttr::SopInstanceUid);
        const std::string inPhaseClass = sopClassOf(*image);
        const double spacingX = image->getPixelSpacingX(false);
        image->setPixelImage(map.release());
        if (spacingX > 0)
            image->setPixelSpacing(spacingX);
        if (!seriesUid.empty())
            image->setAttrString(ImageAttr::SeriesInstanceUid, seriesUid);
        image->setAttrString(ImageAttr::ImageTime, formatTime(now, "%H%M%S.0"));
        const std::string sop = UIDCreator::instance().createSOPInstanceUID(now);
        if (!sop.empty())
            image->setAttrString(ImageAttr::SopInstanceUid, sop);
        image->setWindow(50, 25, false);
        image->setDefaultWindow(50, 25);
        if (SFDicomFile* data = image->getDicomFile()) {
            data->setString(0x0008, 0x0016, "UI", kSecondaryCapture);
            data->setString(0x0008, 0x0018, "UI", image->getAttr(ImageAttr::SopInstanceUid));
            data->setString(0x0020, 0x000E, "UI", image->getAttr(ImageAttr::SeriesInstanceUid));
            data->setString(0x0018, 0x1016, "LO", "JRV");
            data->setString(0x0008, 0x0064, "CS", "WSD");
            data->setString(0x0008, 0x0023, "DA", formatTime(now, "%Y%m%d"));
            data->setString(0x0008, 0x0033, "TM", formatTime(now, "%H%M%S.0"));
            data->setDouble(0x0028, 0x1050, "DS", 25);
            data->setDouble(0x0028, 0x1051, "DS", 50);
            data->remove(0x0008, 0x1110);
            data->remove(0x0008, 0x1140);
            data->remove(0x0008, 0x1111);
            data->setString(0x0008, 0x1150, "UI", inPhaseClass);
            for (const auto& [sopClass, sop] : {std::pair{inPhaseClass, inPhaseSop},
                                                {sopClassOf(*partner), partner->getAttr(ImageAttr::SopInstanceUid)}})
                if (SFElementSet* item = data->findOrAddItem(0x0008, 0x1110, 0x0008, 0x1155, sop)) {
                    item->setString(0x0008, 0x1150, "UI", sopClass);
                    item->setString(0x0008, 0x1155, "UI", sop);
                }
        }
    }
    const ImageInfo* first = outOfPhase.getImageAt(0, true);
    if (!first)
        return false;
    stored_.outOfPhaseSeriesUid = first->getAttr(ImageAttr::SeriesInstanceUid);
    stored_.outOfPhaseSeriesNumber = first->getAttr(ImageAttr::SeriesNumber);
    stored_.fatFraction = true;
    return true;
}

bool ImageModel::buildFatFractionMap(IniFile& state, const std::string& section)
{
    if (!document_)
        return false;
    ImageModel* outOfPhase = document_->getFreeModel();
    if (!outOfPhase || outOfPhase == this)
        return false;
    outOfPhase->loadOutOfPhaseStack(state, section, stateSearch_);
    return buildFatFractionMap(*outOfPhase);
}
