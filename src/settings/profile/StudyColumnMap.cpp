#include "settings/profile/StudyColumnMap.h"

#include "settings/IniFile.h"
#include "util/TextUtil.h"

#include <map>
#include <vector>

namespace {

using Table = std::map<std::string, std::string>;

struct Tables {
    Table modalities, aeTitles, institutions;
};

Tables& tables()
{
    static Tables t;
    return t;
}

std::string lookup(const Table& table, const std::string& text)
{
    const auto it = table.find(text);
    return it == table.end() ? text : it->second;
}

void readSection(Table& table, IniFile& file, const std::string& section)
{
    table.clear();
    std::vector<std::string> keys;
    file.getKeyNames(keys, section, "");
    for (const std::string& key : keys)
        table[key] = file.getString(section, key, "");
}

} // namespace

std::size_t StudyColumnMap::findBar(const std::string& text)
{
    return text.find('|');
}

void StudyColumnMap::readSearchModalities(const std::string& text)
{
    Table& table = tables().modalities;
    table.clear();
    if (text.empty())
        return;
    for (std::string entry : util::splitString(text, "/")) {
        if (entry.size() >= 3 && entry.front() == '[' && entry.back() == ']')
            entry = entry.substr(1, entry.size() - 2);
        const std::size_t bar = findBar(entry);
        if (bar == std::string::npos)
            continue;
        const std::string group = entry.substr(0, bar);
        std::string code = entry.substr(bar + 1);
        if (const std::size_t comma = code.find(','); comma != std::string::npos)
            code.resize(comma);
        if (code != group)
            table[code] = group;
    }
}

void StudyColumnMap::readClientSettings(IniFile& clientUserIni)
{
    readSearchModalities(clientUserIni.getBool("SEARCH", "CONVMODALITY", false)
                             ? clientUserIni.getString("SEARCH", "SEARCH_MODALITY", "")
                             : std::string());
}

std::string StudyColumnMap::convertModality(const std::string& modalities, const std::string& qualifier)
{
    const Table& table = tables().modalities;
    if (!qualifier.empty()) {
        const auto it = table.find(modalities + "-" + qualifier);
        if (it != table.end())
            return it->second;
    }
    std::string out;
    for (const std::string& item : util::splitString(modalities, ",")) {
        if (item.empty())
            continue;
        if (!out.empty())
            out += ',';
        out += lookup(table, item);
    }
    return out;
}

void StudyColumnMap::readAeMap(IniFile& file)
{
    readSection(tables().aeTitles, file, "AE_MAP");
}

void StudyColumnMap::readInstitutionMap(IniFile& file)
{
    readSection(tables().institutions, file, "INSTITUTION_MAP");
}

std::string StudyColumnMap::mapAeTitle(const std::string& aeTitle)
{
    return lookup(tables().aeTitles, aeTitle);
}

std::string StudyColumnMap::mapInstitution(const std::string& name)
{
    return lookup(tables().institutions, name);
}
