#include "model/StudyCondition.h"

#include "model/StudyInfo.h"
#include "model/StudyListColumn.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <boost/format.hpp>

namespace {

constexpr const char* kOpTexts[] = {"=", "!=", "in", "nin", "of", "nof", ">", "<", ">=", "<=", "top", "ntop", "btm", "nbtm"};
static_assert(std::size(kOpTexts) == StudyCondition::kOpCount);

// Upper case, trailing white space (Unicode's, so U+3000 too) removed;
// leading white space stays.
std::string conditionText(std::string_view text)
{
    return text.empty() ? std::string() : util::trimRightText(util::toUpperText(text));
}

// Substring search on whole characters; the empty text is in any text.
bool conditionContains(const std::string& text, const std::string& part)
{
    return part.empty() || util::findText(text, part) >= 0;
}

bool conditionStartsWith(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

bool conditionEndsWith(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    const std::size_t pos = text.size() - end.size();
    // The match must begin on a character.
    if (pos < text.size() && !util::isCharStart(static_cast<unsigned char>(text[pos])))
        return false;
    return text.compare(pos, end.size(), end) == 0;
}

} // namespace

StudyCondition::StudyCondition(int column_, std::string value_, int op_, bool orJoined_)
    : column(column_), value(std::move(value_)), op(op_), orJoined(orJoined_)
{
}

const char* StudyCondition::opText(int op)
{
    return op >= 0 && op < kOpCount ? kOpTexts[op] : nullptr;
}

bool StudyCondition::parse(const std::string& text)
{
    const std::size_t first = text.find(',');
    if (first == std::string::npos)
        return false;
    std::string head = text.substr(0, first);
    bool joined = orJoined;
    if (!head.empty() && (head[0] == '&' || head[0] == '|')) {
        joined = head[0] == '|';
        head.erase(0, 1);
    }
    const StudyListColumn* entry = findStudyListColumn(head);
    if (!entry)
        return false;
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string opWord = text.substr(first + 1, second - first - 1);
    int parsedOp = -1;
    for (int i = 0; i < kOpCount; ++i)
        if (opWord == kOpTexts[i])
            parsedOp = i;
    if (parsedOp < 0)
        return false;
    orJoined = joined;
    column = entry->column;
    op = parsedOp;
    value = text.substr(second + 1);
    return true;
}

std::string StudyCondition::toText(bool first) const
{
    const StudyListColumn* entry = findStudyListColumn(column);
    const char* opWord = opText(op);
    if (!entry || !opWord)
        return {};
    std::string text;
    if (!first)
        text = orJoined ? "|" : "&";
    return text + entry->key + "," + opWord + "," + value;
}

std::string StudyCondition::describe() const
{
    const StudyListColumn* entry = findStudyListColumn(column);
    if (!entry || !opText(op))
        return {};
    boost::format f(util::getMessage(static_cast<std::uint32_t>(msg::Is_893 + op)));
    f.exceptions(boost::io::no_error_bits);
    return (f % entry->title % (value.empty() ? std::string("(empty)") : value)).str();
}

bool StudyCondition::matches(const StudyInfo* study) const
{
    if (!study || column < 0)
        return false;
    const std::string a = conditionText(study->getValue(column, 0));
    const std::string b = conditionText(value);
    switch (op) {
    case kEqual: return a == b;
    case kNotEqual: return a != b;
    case kIncludes: return conditionContains(a, b);
    case kNotIncludes: return !conditionContains(a, b);
    case kIncludedIn: return conditionContains(b, a);
    case kNotIncludedIn: return !conditionContains(b, a);
    case kOver: return util::leadingDouble(a) > util::leadingDouble(b);
    case kUnder: return util::leadingDouble(a) < util::leadingDouble(b);
    case kOverOrSame: return util::leadingDouble(a) >= util::leadingDouble(b);
    case kUnderOrSame: return util::leadingDouble(a) <= util::leadingDouble(b);
    case kStartsWith: return conditionStartsWith(a, b);
    case kNotStartsWith: return !conditionStartsWith(a, b);
    case kEndsWith: return conditionEndsWith(a, b);
    case kNotEndsWith: return !conditionEndsWith(a, b);
    default: return false;
    }
}
