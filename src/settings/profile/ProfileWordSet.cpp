#include "settings/profile/ProfileWordSet.h"

#include "settings/IniFile.h"

int ProfileWordSet::toNumber(std::string_view word, int fallback) const
{
    for (const Entry& e : entries_)
        if (word == e.word)
            return e.number;
    return fallback;
}

std::string ProfileWordSet::toWord(int number, std::string_view otherwise) const
{
    for (const Entry& e : entries_)
        if (e.number == number)
            return e.word;
    return std::string(otherwise);
}

int ProfileWordSet::read(const IniFile& ini, const std::string& section, const std::string& key, int fallback) const
{
    return toNumber(ini.getString(section, key, ""), fallback);
}

void ProfileWordSet::write(IniFile& ini, const std::string& section, const std::string& key, int number,
                           std::string_view otherwise) const
{
    ini.setString(section, key, toWord(number, otherwise));
}
