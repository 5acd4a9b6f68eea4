#include "settings/profile/LayoutProtocol.h"

#include "settings/IniFile.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kDivisionKeys{"TITLE", "SINGLE", "MONITOR", "JOIN", "DIVIDE"};

bool isDivisionKey(std::string_view key)
{
    for (std::string_view k : kDivisionKeys)
        if (k == key)
            return true;
    return false;
}

LayoutProtocol::KeyValues readKeys(const IniFile& ini, const std::string& section, bool skipDivision)
{
    LayoutProtocol::KeyValues keys;
    std::vector<std::string> names;
    if (!ini.getKeyNames(names, section, ""))
        return keys;
    for (const std::string& name : names)
        if (!skipDivision || !isDivisionKey(name))
            keys.emplace_back(name, ini.getValue(section, name, ""));
    return keys;
}

std::string ruleSection(const std::string& section, int index)
{
    return section + ':' + std::to_string(index);
}

} // namespace

LayoutProtocol::~LayoutProtocol() = default;

std::unique_ptr<LayoutProtocol> LayoutProtocol::clone() const
{
    return std::make_unique<LayoutProtocol>(*this);
}

void LayoutProtocol::clear()
{
    *this = LayoutProtocol();
}

int LayoutProtocol::paneCount() const
{
    const std::int64_t factors[] = {join ? 1 : monitorCount, divideColumns, divideRows};
    std::int64_t count = 1;
    for (std::int64_t f : factors) {
        if (f < 0 || f > kMaxPanes)
            return -1;
        count *= f;  // at most kMaxPanes cubed: no overflow
    }
    return count > kMaxPanes ? -1 : static_cast<int>(count);
}

bool LayoutProtocol::read(const IniFile& ini, const std::string& section)
{
    clear();
    title = ini.getString(section, "TITLE", "");
    single = ini.getBool(section, "SINGLE", false);
    if (!single) {
        monitorCount = ini.getInt(section, "MONITOR", 0, 0, 0);
        if (monitorCount <= 0)
            return false;
        join = ini.getBool(section, "JOIN", false);
    }
    const POINT divide = ini.getPoint(section, "DIVIDE", POINT{0, 0});
    if (divide.x <= 0 || divide.y <= 0)
        return false;
    divideColumns = join ? 1 : divide.x;
    divideRows = divide.y;
    const int panes = paneCount();
    if (panes < 0)
        return false;
    otherKeys = readKeys(ini, section, true);
    ruleSections.reserve(static_cast<std::size_t>(panes));
    for (int i = 1; i <= panes; ++i)
        ruleSections.push_back(readKeys(ini, ruleSection(section, i), false));
    return true;
}

void LayoutProtocol::write(IniFile& ini, const std::string& section) const
{
    ini.setString(section, "TITLE", title);
    ini.setInt(section, "MONITOR", single ? 1 : monitorCount);
    ini.setPoint(section, "DIVIDE", POINT{!single && join ? 1 : divideColumns, divideRows});
    ini.setBool(section, "SINGLE", single);
    ini.setBool(section, "JOIN", !single && join);
    for (const auto& [key, value] : otherKeys)
        ini.setString(section, key, value);
    for (std::size_t i = 0; i < ruleSections.size(); ++i)
        for (const auto& [key, value] : ruleSections[i])
            ini.setString(ruleSection(section, static_cast<int>(i) + 1), key, value);
}
