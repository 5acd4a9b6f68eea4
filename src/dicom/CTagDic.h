#pragma once

// The tag dictionary as far as the data-set code needs it: for a tag, the VR
// and the attribute name. Loading the dictionary text and its settings comes
// with the file reader; until then entries are added by code.

#include <cstdint>
#include <map>
#include <string>

class CTagDicItem {
public:
    std::uint16_t vm = 0x2020;  // two multiplicity characters, first in the high byte
    std::uint16_t vr = 0;       // two VR letters, first in the high byte
    std::string name;
    std::string format;
    double scale = 0.0;
};

class CTagDic {
public:
    CTagDic() = default;
    virtual ~CTagDic() = default;
    CTagDic(const CTagDic&) = delete;
    CTagDic& operator=(const CTagDic&) = delete;

    // The entry of a tag, or null. Groups 5000-50FF and 6000-60FF are looked
    // up as 5000 and 6000.
    const CTagDicItem* findTag(std::uint16_t group, std::uint16_t element) const;
    // Adds an entry; the first entry of a tag wins. vrLetters as in the
    // dictionary text ("US").
    void addTag(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::string name);

private:
    std::map<std::uint32_t, CTagDicItem> items;
};
