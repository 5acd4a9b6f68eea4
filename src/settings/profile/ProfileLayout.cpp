#include "settings/profile/ProfileLayout.h"

#include "settings/IniFile.h"
#include "settings/profile/ProfileValueForms.h"
#include "settings/profile/ProfileWordSet.h"
#include "util/Logger.h"
#include "util/TextSearch.h"

#include <charconv>

namespace {

using F = ProfileValueForms;

constexpr ProfileWordSet::Entry kLayoutTypeWords[] = {
    {0, "dont"}, {1, "study"}, {2, "series"}, {3, "custom"}};
constexpr ProfileWordSet::Entry kDivideWords[] = {{0, "dont"}, {1, "fix"}, {2, "auto"}};
constexpr ProfileWordSet::Entry kImageTypeWords[] = {{0, "top"}, {1, "bottom"}, {2, "center"}, {3, "imgno"}};
constexpr ProfileWordSet::Entry kSortKeyWords[] = {
    {0, "no"}, {1, "locate"}, {2, "position"}, {3, "time"}, {4, "instance"}};
// The second key knows only the time and the instance number.
constexpr ProfileWordSet::Entry kSecondKeyWords[] = {{0, "no"}, {3, "time"}, {4, "instance"}};
constexpr ProfileWordSet::Entry kDivideRuleWords[] = {
    {0, "square"}, {1, "square_horz"}, {2, "square_vert"}, {3, "horz"},
    {4, "vert"},   {5, "per"},         {6, "auto"},        {7, "none"}};
constexpr ProfileWordSet::Entry kDirectionWords[] = {{0, "desc"}, {1, "asc"}};

constexpr ProfileWordSet kLayoutTypes(kLayoutTypeWords);
constexpr ProfileWordSet kDivides(kDivideWords);
constexpr ProfileWordSet kImageTypes(kImageTypeWords);
constexpr ProfileWordSet kSortKeys(kSortKeyWords);
constexpr ProfileWordSet kSecondKeys(kSecondKeyWords);
constexpr ProfileWordSet kDivideRules(kDivideRuleWords);
constexpr ProfileWordSet kDirections(kDirectionWords);

std::string protocolSection(const std::string& section, int n)
{
    return section + ':' + std::to_string(n);
}

// Whether name is "<section>:<n>" or "<section>:<n>:..." with n a protocol
// number (decimal, from 1, no leading zero).
bool isProtocolSection(const std::string& name, const std::string& section)
{
    if (name.size() <= section.size() + 1 || name.compare(0, section.size(), section) != 0 ||
        name[section.size()] != ':')
        return false;
    const char* first = name.data() + section.size() + 1;
    const char* last = name.data() + name.size();
    if (*first < '1' || *first > '9')
        return false;
    int n = 0;
    auto r = std::from_chars(first, last, n);
    return r.ec == std::errc() && (r.ptr == last || *r.ptr == ':');
}

void removeProtocolSections(IniFile& ini, const std::string& section)
{
    std::vector<std::string> names;
    ini.getSectionNames(names, section + ':');
    for (const std::string& name : names)
        if (isProtocolSection(name, section))
            ini.removeSection(name, false);
}

} // namespace

ProfileLayout::~ProfileLayout() = default;

std::unique_ptr<ProfileLayout> ProfileLayout::clone() const
{
    return std::make_unique<ProfileLayout>(*this);
}

void ProfileLayout::copy(const ProfileLayout& other)
{
    *this = other;
}

void ProfileLayout::read(bool isDefault, const IniFile& ini, const std::string& section)
{
    const std::string& s = section;
    exists = F::readPresence(isDefault, ini, s);
    layoutType = kLayoutTypes.read(ini, s, "LayoutType", layoutSeries);
    skipSeries = ini.getInt(s, "SkipSeries", 0, 0, 0);
    autoDivide = kDivides.read(ini, s, "AutoDivide", divideFix);
    fixDivide = F::readIntPair(ini, s, "FixDivide", POINT{3, 2});
    allStack = ini.getBool(s, "AllStack", false);
    joinMonitor = ini.getBool(s, "JoinMonitor", false);
    singleMonitor = ini.getBool(s, "SingleMonitor", false);
    topImageType = kImageTypes.read(ini, s, "TopImageType", imageTop);
    topImageOffset = ini.getInt(s, "TopImageOffset", 0, 0, 0);
    selThumbImage = ini.getBool(s, "SelThumbImage", false);
    thumbImageType = kImageTypes.read(ini, s, "ThumbImageType", imageTop);
    thumbImageOffset = ini.getInt(s, "ThumbImageOffset", 0, 0, 0);
    panelDivideType = kDivides.read(ini, s, "PanelDivideType", divideDont);
    panelDivide = F::readIntPair(ini, s, "PanelDivide", POINT{1, 1});
    panelDivideMax = ini.getInt(s, "PanelDivideMax", 0, 0, 0);
    lastMacro = ini.getInt(s, "LASTMACRO", 0, 0, 0);
    sortSeriesTime = ini.getBool(s, "SortSeriesTime", false);
    sortSeriesTimeOrder = kDirections.read(ini, s, "SortSeriesTimeOrder", 1);
    pushbackSeries = ini.getBool(s, "PushbackSeries", false);
    pushbackSeriesTarget = ini.getInt(s, "PushbackSeriesTarget", 0, 0, 0);
    pushbackSeriesKeyword = ini.getString(s, "PushbackSeriesKeyword", "");
    pushbackSeriesMethod = ini.getInt(s, "PushbackSeriesMethod", 0, 0, 0);
    sortKey = kSortKeys.read(ini, s, "SortKey", sortNo);
    sortOrder = kDirections.read(ini, s, "SortOrder", 1) != 0;
    secondKey = kSecondKeys.read(ini, s, "SecondKey", sortNo);
    secondOrder = kDirections.read(ini, s, "SecondOrder", 1) != 0;
    sortNoSeries = ini.getBool(s, "SortNoSeries", false);
    divideRule = kDivideRules.read(ini, s, "DivideRule", ruleSquare);
    perDivide = F::readIntPair(ini, s, "PerDivide", POINT{1, 1});
    maxDivide = ini.getInt(s, "MaxDivide", 0, 0, 0);
    minDivide = ini.getInt(s, "MinDivide", 0, 0, 0);
    listModeDivide = ini.getInt(s, "ListModeDivide", 1, 0, 0);
    listModeDivideMin = ini.getPoint(s, "ListModeDivideMin", POINT{1, 1});
    listModeLimitStudyCount = ini.getInt(s, "ListModeLimitStudyCount", 0, 0, 0);
    dblClickToSubWindowThum =
        ini.getBool(s, "DblClickToSubWindowThum", ini.getBool("OPTION", "THUMB_OPENSUBWINDOW", false));
    dblClickToSubWindow = ini.getBool(s, "DblClickToSubWindow", false);
    dbClickTileMoniSize = ini.getBool(s, "DbClickTileMoniSize", false);
    autoPagingSkip = ini.getBool(s, "AutoPagingSkip", false);
    baseOffsetLocation = F::readReal(ini, s, "BaseOffset:Location", 0);
    baseOffsetX = F::readReal(ini, s, "BaseOffset:X", 0);
    baseOffsetY = F::readReal(ini, s, "BaseOffset:Y", 0);
    baseOffsetZ = F::readReal(ini, s, "BaseOffset:Z", 0);

    // The protocols, from sub-section 1 up to the first that is not usable.
    protocols.clear();
    for (int n = 1; n <= kMaxProtocols; ++n) {
        auto protocol = std::make_unique<LayoutProtocol>();
        if (!protocol->read(ini, protocolSection(s, n)))
            return;
        protocols.push_back(std::move(protocol));
    }
    if (ini.hasSection(protocolSection(s, kMaxProtocols + 1)))
        if (Logger* logger = IniFile::logger())
            logger->write(Logger::kWarning, "[" + s + "] holds more than " + std::to_string(kMaxProtocols) +
                                                " layout protocols; the rest are not read");
}

void ProfileLayout::write(bool isDefault, IniFile& ini, const std::string& section) const
{
    const std::string& s = section;
    F::writePresence(isDefault, ini, s, exists);
    kLayoutTypes.write(ini, s, "LayoutType", layoutType, "series");
    ini.setInt(s, "SkipSeries", skipSeries);
    kDivides.write(ini, s, "AutoDivide", autoDivide, "fix");
    ini.setPoint(s, "FixDivide", fixDivide);
    ini.setBool(s, "AllStack", allStack);
    ini.setBool(s, "JoinMonitor", joinMonitor);
    ini.setBool(s, "SingleMonitor", singleMonitor);
    kImageTypes.write(ini, s, "TopImageType", topImageType, "");
    ini.setInt(s, "TopImageOffset", topImageOffset);
    ini.setBool(s, "SelThumbImage", selThumbImage);
    kImageTypes.write(ini, s, "ThumbImageType", thumbImageType, "");
    ini.setInt(s, "ThumbImageOffset", thumbImageOffset);
    kDivides.write(ini, s, "PanelDivideType", panelDivideType, "");
    ini.setPoint(s, "PanelDivide", panelDivide);
    ini.setInt(s, "PanelDivideMax", panelDivideMax);
    ini.setInt(s, "LASTMACRO", lastMacro);
    ini.setBool(s, "SortSeriesTime", sortSeriesTime);
    kDirections.write(ini, s, "SortSeriesTimeOrder", sortSeriesTimeOrder, "asc");
    ini.setBool(s, "PushbackSeries", pushbackSeries);
    ini.setInt(s, "PushbackSeriesTarget", pushbackSeriesTarget);
    ini.setString(s, "PushbackSeriesKeyword", pushbackSeriesKeyword);
    ini.setInt(s, "PushbackSeriesMethod", pushbackSeriesMethod);
    kSortKeys.write(ini, s, "SortKey", sortKey, "no");
    kDirections.write(ini, s, "SortOrder", sortOrder ? 1 : 0, "asc");
    kSecondKeys.write(ini, s, "SecondKey", secondKey, "no");
    kDirections.write(ini, s, "SecondOrder", secondOrder ? 1 : 0, "asc");
    ini.setBool(s, "SortNoSeries", sortNoSeries);
    kDivideRules.write(ini, s, "DivideRule", divideRule, "square");
    ini.setPoint(s, "PerDivide", perDivide);
    ini.setInt(s, "MaxDivide", maxDivide);
    ini.setInt(s, "MinDivide", minDivide);
    ini.setInt(s, "ListModeDivide", listModeDivide);
    ini.setPoint(s, "ListModeDivideMin", listModeDivideMin);
    ini.setInt(s, "ListModeLimitStudyCount", listModeLimitStudyCount);
    ini.setBool(s, "DblClickToSubWindowThum", dblClickToSubWindowThum);
    ini.setBool(s, "DblClickToSubWindow", dblClickToSubWindow);
    ini.setBool(s, "DbClickTileMoniSize", dbClickTileMoniSize);
    ini.setBool(s, "AutoPagingSkip", autoPagingSkip);
    ini.setDouble(s, "BaseOffset:Location", baseOffsetLocation);
    ini.setDouble(s, "BaseOffset:X", baseOffsetX);
    ini.setDouble(s, "BaseOffset:Y", baseOffsetY);
    ini.setDouble(s, "BaseOffset:Z", baseOffsetZ);

    // Older protocol sections would otherwise outlive a shorter list.
    removeProtocolSections(ini, s);
    int n = 0;
    for (const auto& protocol : protocols)
        if (protocol)
            protocol->write(ini, protocolSection(s, ++n));
}

void ProfileLayout::copyKeys(IniFile& destination, const IniFile& source, const std::string& section)
{
    F::copyKeys(destination, source, section,
                {"EXIST", "JoinMonitor", "LayoutType", "AutoDivide", "DivideRule", "FixDivide", "MaxDivide",
                 "MinDivide", "PanelDivide", "SortKey", "SortOrder", "TopImageType", "TopImageOffset",
                 "DblClickToSubWindow"});
}

std::vector<std::string> ProfileLayout::getPushbackKeywords() const
{
    return util::tokenizeText(pushbackSeriesKeyword, "|");
}
