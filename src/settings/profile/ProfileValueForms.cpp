#include "settings/profile/ProfileValueForms.h"

#include "settings/IniFile.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>

bool ProfileValueForms::readPresence(bool isDefault, const IniFile& ini, const std::string& section)
{
    return isDefault || ini.getBool(section, "EXIST", false);
}

void ProfileValueForms::writePresence(bool isDefault, IniFile& ini, const std::string& section, bool exists)
{
    if (!isDefault)
        ini.setBool(section, "EXIST", exists);
}

double ProfileValueForms::readReal(const IniFile& ini, const std::string& section, const std::string& key,
                                   double defaultValue)
{
    const double value = ini.getDouble(section, key, defaultValue, 0, 0);
    return std::isfinite(value) ? value : defaultValue;
}

POINT ProfileValueForms::readIntPair(const IniFile& ini, const std::string& section, const std::string& key,
                                     POINT failure)
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!util::splitIntPair(first, second, ini.getString(section, key, ""), ","))
        return failure;
    return POINT{std::max(first, 1), std::max(second, 1)};
}

RealPair ProfileValueForms::readRealPair(const IniFile& ini, const std::string& section, const std::string& key,
                                         RealPair failure)
{
    RealPair pair;
    if (!util::splitDoublePair(pair.first, pair.second, ini.getString(section, key, ""), ",") ||
        !std::isfinite(pair.first) || !std::isfinite(pair.second))
        return failure;
    return pair;
}

std::string ProfileValueForms::realText(double value)
{
    return IniFile::formatDouble(value);
}

void ProfileValueForms::writeRealPair(IniFile& ini, const std::string& section, const std::string& key,
                                      RealPair value)
{
    ini.setString(section, key, realText(value.first) + ',' + realText(value.second));
}

double ProfileValueForms::leadingNumber(std::string_view text)
{
    double value = 0;
    if (!util::leadingDouble(text, value) || !std::isfinite(value))
        return 0;
    return value;
}

void ProfileValueForms::writeText(IniFile& ini, const std::string& section, const std::string& key,
                                  const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        ini.setString(section, key, '"' + text + '"');
    else
        ini.setString(section, key, text);
}

void ProfileValueForms::copyKeys(IniFile& destination, const IniFile& source, const std::string& section,
                                 std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        destination.copyValue(source, section, key);
}
