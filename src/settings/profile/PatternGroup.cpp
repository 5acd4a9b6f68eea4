#include "settings/profile/PatternGroup.h"

#include "settings/IniFile.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <QRegularExpression>
#include <QString>

#include <cstdio>

namespace {

// The limit of a set's groups and a group's members, so that a settings
// file cannot make the reading run on without end.
constexpr int kMaxPatternEntries = 999;

bool patternMatches(const PatternMember& member, const QString& text, bool caseSensitive, bool whole)
{
    QString expression = QString::fromStdString(member.pattern);
    if (whole)
        expression = QRegularExpression::anchoredPattern(expression);
    QRegularExpression re(expression, caseSensitive ? QRegularExpression::NoPatternOption
                                                    : QRegularExpression::CaseInsensitiveOption);
    return re.isValid() && re.match(text).hasMatch();
}

bool groupMatches(const PatternGroup& group, const std::string& text, bool caseSensitive, bool whole)
{
    const QString wide = QString::fromStdString(text);
    for (const PatternMember& member : group.members) {
        if (patternMatches(member, wide, caseSensitive, whole))
            return true;
    }
    return false;
}

std::string numbered(const char* format, const std::string& stem, int n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, format, n);
    return stem + digits;
}

} // namespace

bool PatternGroup::matchWhole(const std::string& text, bool caseSensitive) const
{
    return groupMatches(*this, text, caseSensitive, true);
}

bool PatternGroup::matchAnywhere(const std::string& text, bool caseSensitive) const
{
    return groupMatches(*this, text, caseSensitive, false);
}

void PatternGroupSet::read(const IniFile& ini, const std::string& family, const std::string& baseName)
{
    for (int n = 1; n <= kMaxPatternEntries; ++n) {
        const std::string section = numbered(":%03d", family + ":" + baseName, n);
        PatternGroup group;
        group.name = ini.getValue(section, "NAME", "");
        for (int m = 1; m <= kMaxPatternEntries; ++m) {
            const std::string text = ini.getValue(section, numbered("%03d", "MEMBER", m), "");
            if (text.empty())
                break;
            group.members.push_back({text, util::wildcardToRegex(text, true)});
        }
        if (group.name.empty() && group.members.empty())
            break;
        groups.push_back(std::move(group));
    }
}

void PatternGroupSet::findWholeMatches(const std::string& text, bool caseSensitive,
                                       std::vector<const PatternGroup*>& out) const
{
    for (const PatternGroup& g : groups) {
        if (g.matchWhole(text, caseSensitive))
            out.push_back(&g);
    }
}

void PatternGroupSet::findAnywhereMatches(const std::string& text, bool caseSensitive,
                                          std::vector<const PatternGroup*>& out) const
{
    for (const PatternGroup& g : groups) {
        if (g.matchAnywhere(text, caseSensitive))
            out.push_back(&g);
    }
}

std::string defaultPatternSetName()
{
    return util::getMessage(msg::Default_2982);
}

std::vector<std::string> readPatternSetList(const IniFile& ini, const std::string& section)
{
    const std::string defaultName = defaultPatternSetName();
    std::vector<std::string> names;
    for (const std::string& entry : util::splitTokens(ini.getValue(section, "LIST", ""), ",")) {
        std::string name = util::upperAscii(entry);
        if (name != defaultName)
            names.push_back(std::move(name));
    }
    return names;
}
