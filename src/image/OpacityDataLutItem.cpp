// OpacityData::createFromLutItem: a LUT item of a data set into the LUT
// table code.
#include "dicom/SFElementBase.h"
#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"
#include "image/OpacityData.h"

std::unique_ptr<OpacityData> OpacityData::createFromLutItem(const SFElementSet* item, bool signedPixels)
{
    if (!item)
        return nullptr;
    const SFElementBase* descriptor = item->find(tag::LUTDescriptor);
    if (!descriptor || descriptor->getLength(0) < 6)
        return nullptr;
    const SFElementBase* data = item->find(tag::LUTData);
    if (!data || !*data->getValuePointer(0))
        return nullptr;
    const std::string explanation = item->getString(tag::LUTExplanation);
    const std::uint32_t count = descriptorCount(descriptor->getUShort(0));
    const std::int32_t firstMapped = descriptorFirstMapped(descriptor->getUShort(1), signedPixels);
    const std::uint32_t bits = descriptor->getUShort(2);
    auto lut = std::make_unique<OpacityData>();
    if (!lut->buildFromLut(count, firstMapped, bits, *data->getValuePointer(0),
                           static_cast<std::size_t>(data->getLength(0)), explanation))
        return nullptr;
    return lut;
}
