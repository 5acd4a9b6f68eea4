#include "ui/base/CheckText.h"

#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kDigits = "0123456789";
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The half-width katakana and their punctuation, then a space.
constexpr const char* kHalfWidthKana =
    "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｯｬｭｮﾞﾟｰ｡､･ ";
constexpr const char* kNameAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()|[]/*@`:;<>?+-.,_^ ";

// Every ASCII character but NUL.
std::string asciiChars()
{
    std::string s;
    for (int c = 1; c < 0x80; ++c)
        s += static_cast<char>(c);
    return s;
}

// The number of characters of a UTF-8 text.
std::size_t charCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return util::isCharStart(static_cast<unsigned char>(c)); }));
}

// True when the character of text at pos is one of the characters of set.
bool isOneOf(std::string_view set, std::string_view text, std::size_t pos, std::size_t length)
{
    return util::findChar(set, text.substr(pos, length)) != std::string_view::npos;
}

int baseOfKind(int kind)
{
    return kind == CheckText::kHex ? 16 : kind == CheckText::kOctal ? 8 : 10;
}

struct VrRule {
    const char* name;
    int kind;
    int maximum;  // 0: the argument's
    const char* accepted;
    const char* signs;
    const char* rejected;
    int letterCase;
};

// A null accepted set means anything.
const VrRule kVrRules[] = {
    {"SH", CheckText::kText, 16, nullptr, "", "", 0},
    {"AE", CheckText::kText, 16, nullptr, "", "", 0},
    {"LO", CheckText::kText, 64, nullptr, "", "", 0},
    {"ST", CheckText::kText, 1024, nullptr, "", "", 0},
    {"LT", CheckText::kText, 10240, nullptr, "", "", 0},
    {"CS", CheckText::kText, 16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _", "", "", CheckText::kUpper},
    {"IS", CheckText::kDecimal, 12, kDigits, "+-", "", 0},
    {"DS", CheckText::kReal, 16, "0123456789.", "", "", 0},
    {"UI", CheckText::kText, 64, "01234567890.", "", "", 0},
    {"PN:KANA", CheckText::kText, 64, nullptr, "", "=\\", 0},
    {"PN:KANJI", CheckText::kText, 64, nullptr, "", "=\\", 0},
    {"PN:ALPHABET", CheckText::kText, 64, kNameAlphabet, "", "", 0},
    {"AS", CheckText::kText, 4, "01234567890DWMY", "", "", CheckText::kUpper},
    {"SS", CheckText::kDecimal, 0, kDigits, "+-", "", 0},
    {"SL", CheckText::kDecimal, 0, kDigits, "+-", "", 0},
    {"US", CheckText::kDecimal, 0, kDigits, "", "", 0},
    {"UL", CheckText::kDecimal, 0, kDigits, "", "", 0},
    {"FL", CheckText::kReal, 0, "0123456789.", "+-", "", 0},
    {"FD", CheckText::kReal, 0, "0123456789.", "+-", "", 0},
    {"AT", CheckText::kText, 4, nullptr, "", "", 0},
    {"DA", CheckText::kText, 10, "1234567890/", "", "", 0},
    {"TM", CheckText::kText, 8, "1234567890:", "", "", 0},
};

std::string printfText(const char* format, auto value)
{
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

} // namespace

CheckText::CheckText()
{
    reset(-1);
}

CheckText::~CheckText() = default;

void CheckText::reset(int maxLength)
{
    kind_ = kText;
    accepted_.clear();
    rejected_.clear();
    signs_.clear();
    showPlus_ = false;
    maxLength_ = maxLength;
    hasUpper_ = hasLower_ = false;
    upperInt_ = lowerInt_ = 0;
    upperReal_ = lowerReal_ = 0;
    decimals_ = 0;
    case_ = kAsTyped;
}

void CheckText::setFormat(std::string_view format, int maxLength)
{
    reset(maxLength);
    if (format.empty())
        format = "T";
    const std::size_t colon = format.find(':');
    const bool hasArgument = colon != std::string_view::npos;
    const std::string_view options = format.substr(1, hasArgument ? colon - 1 : std::string_view::npos);
    const std::string_view argument = hasArgument ? format.substr(colon + 1) : std::string_view();
    applyKind(format[0], options, argument, hasArgument);
    onFormatChanged();
}

void CheckText::applyKind(char kind, std::string_view options, std::string_view argument, bool hasArgument)
{
    bool plus = false, minus = false;
    int letterCase = kAsTyped;
    for (char c : options) {
        if (c == '+')
            plus = true;
        else if (c == '-')
            minus = true;
        else if (c == 'u')
            letterCase = kUpper;
        else if (c == 'l')
            letterCase = kLower;
    }
    showPlus_ = plus;
    switch (kind) {
    case 'A':
        for (const auto& name : util::splitString(argument, ",")) {
            if (name == "ALP")
                accepted_ += kLetters;
            else if (name == "NUM")
                accepted_ += kDigits;
            else if (name == "KNA")
                accepted_ += kHalfWidthKana;
            else if (name == "ASC")
                accepted_ += asciiChars();
            else if (name == "SPC")
                accepted_ += ' ';
        }
        case_ = letterCase;
        return;
    case 'T':
        accepted_ = argument;
        case_ = letterCase;
        return;
    case 'V':
        applyValueRepresentation(argument);
        return;
    case 'D':
        kind_ = kDecimal;
        accepted_ = kDigits;
        break;
    case 'H':
        kind_ = kHex;
        accepted_ = "0123456789ABCDEFabcdef";
        case_ = letterCase;
        break;
    case 'O':
        kind_ = kOctal;
        accepted_ = "01234567";
        break;
    case 'R':
        kind_ = kReal;
        accepted_ = "0123456789.";
        break;
    default:
        showPlus_ = false;
        return;
    }
    if (plus)
        signs_ += '+';
    if (minus)
        signs_ += '-';
    if (hasArgument)
        applyRange(argument);
}

void CheckText::applyValueRepresentation(std::string_view vr)
{
    for (const auto& rule : kVrRules) {
        if (vr != rule.name)
            continue;
        kind_ = rule.kind;
        if (rule.maximum > 0)
            maxLength_ = rule.maximum;
        accepted_ = rule.accepted ? rule.accepted : "";
        signs_ = rule.signs;
        rejected_ = rule.rejected;
        case_ = rule.letterCase;
        return;
    }
}

void CheckText::applyRange(std::string_view argument)
{
    const std::size_t comma = argument.find(',');
    const std::string_view upper = comma == std::string_view::npos ? argument : argument.substr(comma + 1);
    if (comma != std::string_view::npos) {
        hasLower_ = true;
        if (kind_ == kReal)
            util::leadingDouble(argument.substr(0, comma), lowerReal_);
        else
            util::leadingInt(argument.substr(0, comma), baseOfKind(kind_), lowerInt_);
    }
    hasUpper_ = true;
    if (kind_ == kReal)
        util::leadingDouble(upper, upperReal_);
    else
        util::leadingInt(upper, baseOfKind(kind_), upperInt_);
}

bool CheckText::inLimits(double value) const
{
    const double lower = kind_ == kReal ? lowerReal_ : lowerInt_;
    const double upper = kind_ == kReal ? upperReal_ : upperInt_;
    return !(hasLower_ && value < lower) && !(hasUpper_ && value > upper);
}

bool CheckText::pointRulesHold(std::string_view text) const
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return true;
    if (text.find('.', point + 1) != std::string_view::npos)
        return false;
    // A leading point skips the digit count.
    return decimals_ <= 0 || point == 0 || text.size() - point - 1 <= static_cast<std::size_t>(decimals_);
}

bool CheckText::check(std::string_view text, std::string* accepted) const
{
    if (accepted)
        accepted->clear();
    if (text.empty())
        return true;
    const std::size_t length = charCount(text);
    if (maxLength_ > 0 && length > static_cast<std::size_t>(maxLength_))
        return false;
    if ((kind_ == kDecimal && length > 9) || (kind_ == kHex && length > 7) || (kind_ == kOctal && length > 10))
        return false;

    std::size_t pos = 0;
    if (!signs_.empty() && isOneOf(signs_, text, 0, util::charLength(text, 0)))
        pos = util::charLength(text, 0);
    const std::string& set = !accepted_.empty() ? accepted_ : rejected_;
    if (!set.empty()) {
        const bool mustBeIn = !accepted_.empty();
        for (; pos < text.size(); pos += util::charLength(text, pos))
            if (isOneOf(set, text, pos, util::charLength(text, pos)) != mustBeIn)
                return false;
    }

    if (kind_ == kReal) {
        if (!pointRulesHold(text) || !inLimits(util::leadingDouble(text)))
            return false;
    } else if (kind_ != kText) {
        std::int32_t value = 0;
        util::leadingInt(text, baseOfKind(kind_), value);
        if (!inLimits(value))
            return false;
    }
    if (accepted)
        *accepted = text;
    return true;
}

bool CheckText::parseInt(std::string_view text, int* value) const
{
    std::int32_t v = 0;
    if (kind_ == kText || kind_ == kReal || !util::leadingInt(text, baseOfKind(kind_), v) || !inLimits(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool CheckText::parseReal(std::string_view text, double* value) const
{
    if (kind_ != kReal || !pointRulesHold(text))
        return false;
    double v = 0;
    if (!util::leadingDouble(text, v) || !inLimits(v))
        return false;
    if (value)
        *value = v;
    return true;
}

std::string CheckText::toLetterCase(std::string text) const
{
    for (char& c : text) {
        if (case_ == kUpper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (case_ == kLower && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string CheckText::decorate(std::string text, double value) const
{
    if (showPlus_ && value > 0)
        text.insert(text.begin(), '+');
    return toLetterCase(std::move(text));
}

std::string CheckText::formatInt(int value) const
{
    if (kind_ == kDecimal)
        return decorate(printfText("%d", value), value);
    if (kind_ == kHex || kind_ == kOctal)
        return decorate(printfText(kind_ == kHex ? "%X" : "%o", static_cast<unsigned>(value)), value);
    return {};
}

std::string CheckText::formatReal(double value) const
{
    if (kind_ != kReal)
        return {};
    const std::string format = decimals_ < 1 ? "%f" : "%." + std::to_string(decimals_) + "f";
    return decorate(printfText(format.c_str(), value), value);
}

std::string CheckText::formatRealGeneral(double value) const
{
    if (kind_ != kReal)
        return {};
    const std::string format = decimals_ < 1 ? "%g" : "%" + std::to_string(decimals_) + "g";
    return decorate(printfText(format.c_str(), value), value);
}
