#include "image/RealWorldValueMapping.h"

#include "dicom/SFElementBase.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"

namespace {

// The first 16-bit value of a range element, signed or unsigned as the
// pixel representation says; false when the element is missing or holds
// fewer than two bytes.
bool readRangeValue(const SFElementSet& item, std::uint16_t element, bool signedValues, std::int32_t& out)
{
    const SFElementBase* e = item.find(0x0040, element);
    if (!e || e->getLength(0) < 2)
        return false;
    const std::uint8_t* bytes = *e->getValuePointer(0);
    if (!bytes)
        return false;
    const auto raw = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    out = signedValues ? std::int32_t(static_cast<std::int16_t>(raw)) : std::int32_t(raw);
    return true;
}

} // namespace

bool RealWorldValueMapping::map(double* out, int stored, std::string* labelOut, std::string* explanationOut,
                                std::string* unitsCodeOut, std::string* unitsMeaningOut) const
{
    if (stored < firstValue || stored > lastValue)
        return false;
    if (!lut.empty()) {
        const auto index = static_cast<std::size_t>(std::int64_t(stored) - firstValue);
        if (index >= lut.size())
            return false;
        if (out)
            *out = lut[index];
    } else if (out) {
        *out = stored * slope + intercept;
    }
    if (labelOut)
        *labelOut = label;
    if (explanationOut)
        *explanationOut = explanation;
    if (unitsCodeOut)
        *unitsCodeOut = unitsCode;
    if (unitsMeaningOut)
        *unitsMeaningOut = unitsMeaning;
    return true;
}

bool RealWorldValueMapping::map(double* out, int stored, Texts* texts) const
{
    if (!texts)
        return map(out, stored);
    return map(out, stored, &texts->label, &texts->explanation, &texts->unitsCode, &texts->unitsMeaning);
}

std::vector<RealWorldValueMapping> RealWorldValueMapping::readList(const SFElementSet* dataSet)
{
    std::vector<RealWorldValueMapping> list;
    readSequence(list, dataSet);
    return list;
}

bool RealWorldValueMapping::readSequence(std::vector<RealWorldValueMapping>& out, const SFElementSet* dataSet)
{
    if (!dataSet)
        return false;
    const bool signedValues = dataSet->getUShort(tag::PixelRepresentation) != 0;
    const SFElementSQ* sequence = dataSet->getSequence(tag::RealWorldValueMappingSequence);
    if (!sequence)
        return false;
    std::vector<RealWorldValueMapping> list;
    const int count = sequence->getItemCount();
    for (int i = 0; i < count; ++i) {
        const SFElementSet* item = sequence->getItem(i);
        if (!item || item->find(tag::RealWorldValueLUTData))
            continue;
        RealWorldValueMapping m;
        const bool hasFirst = readRangeValue(*item, 0x9216, signedValues, m.firstValue);
        const bool hasLast = readRangeValue(*item, 0x9211, signedValues, m.lastValue);
        if (!hasFirst)
            m.firstValue = INT32_MIN;
        if (!hasLast)
            m.lastValue = INT32_MAX;
        if (!(hasFirst && hasLast) && count != 1)
            continue;
        m.intercept = item->getDouble(tag::RealWorldValueIntercept);
        m.slope = item->getDouble(tag::RealWorldValueSlope);
        item->getStringTrim(m.label, tag::LUTLabel);
        item->getStringTrim(m.explanation, tag::LUTExplanation);
        if (const SFElementSet* units = item->getItem(tag::MeasurementUnitsCodeSequence, 0)) {
            units->getStringTrim(m.unitsCode, tag::CodeValue);
            units->getStringTrim(m.unitsMeaning, tag::CodeMeaning);
        }
        list.push_back(std::move(m));
    }
    out = std::move(list);
    return true;
}
