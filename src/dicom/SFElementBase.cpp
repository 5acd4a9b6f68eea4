#include "dicom/SFElementBase.h"

SFElementBase::SFElementBase(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
    : group(group_), element(element_), vr(vr_)
{
}

void SFElementBase::changeVR(std::uint16_t, std::uint16_t, std::uint16_t) {}

SFElementSetList* SFElementBase::getItemList()
{
    return nullptr;
}

std::uint8_t* const* SFElementBase::getValuePointer(int) const
{
    static std::uint8_t* const none = nullptr;
    return &none;
}

std::uint64_t SFElementBase::getLength(int) const
{
    return 0;
}

void SFElementBase::getString(std::string& out, MultibyteCtrl*, int, bool) const
{
    out.clear();
}

std::uint16_t SFElementBase::getUShort(int) const
{
    return 0;
}

int SFElementBase::getInt(int) const
{
    return 0;
}

double SFElementBase::getDouble(int) const
{
    return 0.0;
}

bool SFElementBase::writeValueToFile(const std::filesystem::path&, int) const
{
    return false;
}

bool SFElementBase::validate(SFErrorList*, CTagDic*, MultibyteCtrl*)
{
    return true;
}

void SFElementBase::setPosition(std::uint64_t start, std::uint64_t end)
{
    setOffset(start);
    setEndOffset(end);
}
