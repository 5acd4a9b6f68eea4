#include "dicom/SFElementSetReader.h"

#include "dicom/SFElementSet.h"

std::string SFElementSetReader::getString(std::uint16_t group, std::uint16_t element) const
{
    return dataSet_.getString(group, element, converter_);
}

std::uint16_t SFElementSetReader::getUShort(std::uint16_t group, std::uint16_t element, int index) const
{
    return dataSet_.getUShort(group, element, index);
}
