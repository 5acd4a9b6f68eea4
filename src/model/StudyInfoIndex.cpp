// The study's entry in a media index file: value "STUDYINFO" of the section
// named by the exam ID, the main columns as one comma-separated line.

#include "model/StudyInfo.h"
#include "settings/IniFile.h"
#include "util/Messages.h"
#include "util/CReplacement.h"
#include "util/TextUtil.h"

#include <span>

namespace {

constexpr int E = -1;  // a position always written empty

// Field positions of version 3 (53 fields; version 2 is the first 44).
constexpr int kLayout3[] = {
    1,  2,  3,  4,  5,  6,  8,  9,  10, 116, 12, 13, 14, E,  E,  E,  27, 28, 29, 44, 43, 31, 32, 39, 33, 36, 47,
    48, 49, E,  E,  E,  E,  56, 57, 58, 59,  60, 61, 62, 63, E,  E,  E,  30, 78, 79, 80, 81, 82, 83, 84, 85};
// Version 1 (27 fields).
constexpr int kLayout1[] = {1,  4,  5,  6,  8,  9,  116, E,  12, 13, 14, 2,  3, E,
                            E,  E,  47, 27, 28, 29, 44,  43, 31, 32, 48, 49, 39};
static_assert(std::size(kLayout3) == 53 && std::size(kLayout1) == 27);

constexpr std::size_t kMinFields = 21;

// Every line break (a carriage return too) as "^n^", then every "," as "^c^".
std::string escapeField(const std::string& text)
{
    std::string t = util::replacedAll(text, "\r\n", "\n");
    t = util::replacedAll(std::move(t), "\r", "\n");
    t = util::replacedAll(std::move(t), "\n", "^n^");
    return util::replacedAll(std::move(t), ",", "^c^");
}

std::string unescapeField(const std::string& text)
{
    return util::replacedAll(util::replacedAll(text, "^n^", "\n"), "^c^", ",");
}

// A section name ends at a line break or "]"; "[" would start another.
bool isSectionName(const std::string& name)
{
    return name.find_first_of("\r\n[]") == std::string::npos;
}

} // namespace

bool StudyInfo::writeToIni(IniFile& file, bool useDisplayName, int version) const
{
    std::span<const int> layout;
    switch (version) {
    case 1: layout = kLayout1; break;
    case 2: layout = std::span<const int>(kLayout3).first(44); break;
    case 3: layout = kLayout3; break;
    default: return false;
    }
    const std::string& examId = col(0);
    if (!isSectionName(examId))
        return false;
    const bool displayName = useDisplayName && util::getLanguageIndex() != 0;
    std::string line;
    bool first = true;
    for (int column : layout) {
        if (!first)
            line += ',';
        first = false;
        if (column == E)
            continue;
        std::string value = col(column);
        if (displayName) {
            if (column == 4)
                value = col(112);
            else if (column == 5 || column == 6)
                value.clear();
        } else if (column == 4 && !col(7).empty()) {
            value = col(7);
        }
        line += escapeField(value);
    }
    return file.setString(examId, "STUDYINFO", line);
}

bool StudyInfo::readFromIni(IniFile& file, const std::string& examId)
{
    const std::vector<std::string> fields = util::splitString(file.getString(examId, "STUDYINFO", ""), ",");
    const std::size_t n = fields.size();
    std::span<const int> layout;
    if (n >= 53)
        layout = kLayout3;
    else if (n >= 44)
        layout = std::span<const int>(kLayout3).first(44);
    else if (n >= kMinFields)
        layout = std::span<const int>(kLayout1).first(std::min<std::size_t>(n, 27));
    else
        return false;
    setValueString(0, examId);
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i] != E)
            setValueString(layout[i], unescapeField(fields[i]));
    completeColumns();
    return true;
}
