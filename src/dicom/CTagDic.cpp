#include "dicom/CTagDic.h"

namespace {

std::uint32_t key(std::uint16_t group, std::uint16_t element)
{
    if ((group & 0xFF00) == 0x5000 || (group & 0xFF00) == 0x6000)
        group &= 0xFF00;
    return (std::uint32_t{group} << 16) | element;
}

} // namespace

const CTagDicItem* CTagDic::findTag(std::uint16_t group, std::uint16_t element) const
{
    auto it = items.find(key(group, element));
    return it == items.end() ? nullptr : &it->second;
}

void CTagDic::addTag(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::string name)
{
    CTagDicItem item;
    if (vrLetters && vrLetters[0] && vrLetters[1])
        item.vr = static_cast<std::uint16_t>((static_cast<unsigned char>(vrLetters[0]) << 8) |
                                             static_cast<unsigned char>(vrLetters[1]));
    item.name = std::move(name);
    items.emplace(key(group, element), std::move(item));
}
