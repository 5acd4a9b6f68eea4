#include "dicom/SOPClassInfo.h"

#include "dicom/CTagDic.h"
#include "settings/IniFile.h"

#include <array>

const CTagDicItem* TagSupportInfo::findItem(const CTagDic* dictionary) const
{
    // Looked up on every call: the dictionary is read by several threads, and
    // a map lookup costs less than a guarded cache.
    return dictionary ? dictionary->findTag(group, element) : nullptr;
}

int SOPClassInfo::categoryOfWord(const std::string& word)
{
    static constexpr std::array<const char*, 12> kWords = {"image", "wave", "cpi", "meas", "sr",       "",
                                                           "log",   "pdf",  "rt",  "dir",  "transfer", "other"};
    if (word.empty())
        return kUnknown;
    for (std::size_t i = 0; i < kWords.size(); ++i)
        if (word == kWords[i])
            return static_cast<int>(i);
    return kUnknown;
}

bool SOPClassInfo::loadFromIni(const IniFile& ini, const std::string& section)
{
    rules.clear();
    name = ini.getString(section, "NAME", "");
    category = categoryOfWord(ini.getString(section, "TYPE", ""));

    std::vector<std::string> keys;
    ini.getKeyNames(keys, section, "");
    for (const std::string& key : keys) {
        if (key.size() < 9)
            continue;
        const std::uint16_t group = CTagDic::parseHex(std::string_view(key).substr(0, 4));
        const std::uint16_t element = CTagDic::parseHex(std::string_view(key).substr(5, 4));
        if (group == 0 || element == 0)
            continue;
        const std::string value = ini.getString(section, key, "");
        int type = -1;
        std::string text;
        if (value == "1")
            type = TagSupportInfo::kRequired;
        else if (value == "2")
            type = TagSupportInfo::kPresent;
        else if (value == "3")
            type = TagSupportInfo::kOptional;
        else if (value == "0")
            type = TagSupportInfo::kRemoveEmpty;
        else if (value == "x")
            type = TagSupportInfo::kRemove;
        else if (!value.empty() && value[0] == '\'') {
            type = TagSupportInfo::kFixedText;
            text = value.substr(1);
        }
        if (type < 0)
            continue;
        rules.push_back(std::make_unique<TagSupportInfo>(group, element, type, std::move(text)));
    }
    return true;
}
