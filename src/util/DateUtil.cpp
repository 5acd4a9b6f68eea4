#include "util/DateUtil.h"

#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/regex.hpp>

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace util {

namespace {

std::atomic<std::int32_t> dateStyle{kDateNormal};
std::atomic<bool> twelveHourClock{false};
std::atomic<bool> ageYear{true};
std::atomic<bool> ageMonth{true};
std::atomic<bool> ageWeek{false};
std::atomic<bool> ageDay{true};

constexpr std::array<const char*, 12> kMonthAbbreviations = {
    "Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::string_view kYearMark = "年";
constexpr std::string_view kMonthMark = "月";
constexpr std::string_view kDayMark = "日";

// A text seen as characters: positions and lengths count UTF-8 sequences, so
// a Japanese mark is one character like a digit.
class Chars {
public:
    explicit Chars(std::string_view text) : text_(text)
    {
        for (std::size_t pos = 0; pos < text.size(); pos += charLength(text, pos))
            starts_.push_back(pos);
    }
    std::size_t size() const { return starts_.size(); }
    // Up to count characters from character index from (fewer at the end).
    std::string sub(std::size_t from, std::size_t count = std::string_view::npos) const
    {
        if (from >= starts_.size())
            return {};
        std::size_t end = count >= starts_.size() - from ? text_.size() : starts_[from + count];
        return std::string(text_.substr(starts_[from], end - starts_[from]));
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// printf's "%0<width>d".
std::string zeroPad(long long value, int width)
{
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    std::string text(digits, r.ptr);
    int signWidth = value < 0 ? 1 : 0;
    if (static_cast<int>(text.size()) + signWidth < width)
        text.insert(0, static_cast<std::size_t>(width - signWidth) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

std::string number(long long value) { return zeroPad(value, 0); }

bool endsWithMark(std::string_view text)
{
    if (text.size() < 2)
        return false;
    std::string_view tail = text.substr(text.size() - 2);
    return tail == "AM" || tail == "am" || tail == "PM" || tail == "pm";
}

std::optional<boost::gregorian::date> makeDate(int year, int month, int day)
{
    try {
        return boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                      static_cast<unsigned short>(day));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isCalendarTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1400 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return false;
    return makeDate(year, month, day).has_value();
}

std::string formatDisplayDate(std::string_view text)
{
    const std::int32_t style = dateStyle;
    Chars c(text);
    const std::size_t n = c.size();
    switch (style) {
    case kDateJapan:
        if (n == 10)
            return c.sub(0, 4) + std::string(kYearMark) + c.sub(5, 2) + std::string(kMonthMark) + c.sub(8, 2)
                   + std::string(kDayMark);
        if (n == 8)
            return c.sub(0, 4) + std::string(kYearMark) + c.sub(4, 2) + std::string(kMonthMark) + c.sub(6, 2)
                   + std::string(kDayMark);
        return std::string(text);
    case kDateEnglish:
    case kDateEnglish2:
    case kDateEnglish3:
        if (n == 10)
            return formatEnglishDate(c.sub(0, 4), c.sub(5, 2), c.sub(8, 2), style);
        if (n >= 4 && n <= 8)
            return formatEnglishDate(c.sub(0, 4), n > 4 ? c.sub(4, 2) : "", n > 6 ? c.sub(6, 2) : "", style);
        return {};
    default: {
        const std::string sep = style == kDateDot ? "." : "/";
        if (n == 8)
            return c.sub(0, 4) + sep + c.sub(4, 2) + sep + c.sub(6, 2);
        if (n == 10)
            return c.sub(0, 4) + sep + c.sub(5, 2) + sep + c.sub(8, 2);
        return std::string(text);
    }
    }
}

} // namespace

std::int32_t dateStyleOfName(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> names = {"normal",  "dot",      "japan",
                                                              "english", "english2", "english3"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return static_cast<std::int32_t>(i);
    return kDateNormal;
}

void setDateStyle(std::int32_t style) { dateStyle = style; }
std::int32_t getDateStyle() { return dateStyle; }
void setTwelveHourClock(bool on) { twelveHourClock = on; }
bool isTwelveHourClock() { return twelveHourClock; }

void setAgeUnits(bool year, bool month, bool week, bool day)
{
    ageYear = year;
    ageMonth = month;
    ageWeek = week;
    ageDay = day;
}

std::string formatDate(std::string_view text, bool display)
{
    if (display)
        return formatDisplayDate(text);
    std::vector<std::string> parts = splitString(text, "/");
    if (parts.size() == 1)
        parts = splitString(text, ".");
    if (parts.size() != 3)
        return std::string(text);
    return zeroPad(leadingInt(parts[0]), 4) + zeroPad(leadingInt(parts[1]), 2) + zeroPad(leadingInt(parts[2]), 2);
}

std::string formatTime(std::string_view text, bool display)
{
    if (!display) {
        std::vector<std::string> parts = splitString(text, ":");
        if (parts.size() != 3)
            return std::string(text);
        return zeroPad(leadingInt(parts[0]), 2) + zeroPad(leadingInt(parts[1]), 2)
               + zeroPad(leadingInt(parts[2]), 2);
    }
    std::string_view cut = text.substr(0, text.find('.'));
    Chars c(cut);
    const std::size_t n = c.size();
    std::string hour = c.sub(0, 2);
    std::string mark;
    if (n >= 2 && twelveHourClock) {
        // 00 is 12 AM, 12 is 12 PM, 13 is 01 PM.
        int h = leadingInt(hour);
        mark = h > 11 ? "PM" : "AM";
        if (h == 0)
            hour = "12";
        else if (h > 12)
            hour = zeroPad(h - 12, 2);
    }
    switch (n) {
    case 4:
        return hour + ":" + c.sub(2, 2) + ":00" + mark;
    case 6:
        return hour + ":" + c.sub(2, 2) + ":" + c.sub(4, 2) + mark;
    case 8:
        return hour + ":" + c.sub(3, 2) + ":" + c.sub(6, 2) + mark;
    default:
        return hour + c.sub(2);
    }
}

std::string formatDateTime(std::string_view text, std::string_view separator, bool display)
{
    std::size_t pos = text.find(separator);
    std::string_view datePart = text;
    std::string_view timePart = text;
    if (pos != std::string_view::npos) {
        datePart = text.substr(0, pos);
        timePart = text.substr(std::min(text.size(), pos + std::max<std::size_t>(1, charLength(text, pos))));
    }
    return formatDate(stripDateSeparators(datePart), display) + " " + formatTime(timePart, display);
}

std::string formatEnglishDate(std::string_view year, std::string_view month, std::string_view day,
                              std::int32_t style)
{
    std::string name = monthAbbreviation(month);
    if (month.empty() || name.empty())
        return {};
    const std::string y(year), d(day);
    switch (style) {
    case kDateEnglish:
        return name + " " + d + " " + y;
    case kDateEnglish2:
        return y + " " + name + " " + d;
    case kDateEnglish3:
        return d + " " + name + " " + y;
    default:
        return {};
    }
}

std::string monthAbbreviation(std::string_view month)
{
    int m = leadingInt(month);
    if (m < 1 || m > 12)
        return {};
    return kMonthAbbreviations[static_cast<std::size_t>(m - 1)];
}

std::string monthNumber(std::string_view name)
{
    for (std::size_t i = 0; i < kMonthNames.size(); ++i)
        if (name == kMonthNames[i])
            return zeroPad(static_cast<long long>(i + 1), 2);
    return {};
}

void formatDateTwoLines(std::uint32_t date, std::string& first, std::string& second)
{
    const long long year = date / 10000;
    const long long month = (date % 10000) / 100;
    const long long day = date % 100;
    const std::int32_t style = dateStyle;
    first.clear();
    second.clear();
    if (month == 0) {
        first = number(year);
        if (style == kDateJapan)
            first += kYearMark;
        return;
    }
    const std::string dayText = day != 0 ? zeroPad(day, 2) : "";
    const std::string name = monthAbbreviation(number(month));
    auto dayPart = [&](std::string_view before, std::string_view after) {
        return dayText.empty() ? std::string() : std::string(before) + dayText + std::string(after);
    };
    switch (style) {
    case kDateDot:
        first = number(year) + ".";
        second = zeroPad(month, 2) + dayPart(".", "");
        break;
    case kDateJapan:
        first = number(year) + std::string(kYearMark);
        second = number(month) + std::string(kMonthMark) + dayPart("", kDayMark);
        break;
    case kDateEnglish:
        first = name + dayPart(" ", "");
        second = number(year);
        break;
    case kDateEnglish2:
        first = number(year);
        second = name + dayPart(" ", "");
        break;
    case kDateEnglish3:
        first = dayPart("", " ") + name;
        second = number(year);
        break;
    default:
        first = number(year) + "/";
        second = zeroPad(month, 2) + dayPart("/", "");
        break;
    }
}

std::string formatIsoDateTime(const char* text)
{
    return text ? formatIsoDateTime(std::string_view(text)) : std::string();
}

std::string formatIsoDateTime(std::string_view text)
{
    static const boost::regex pattern(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}))");
    boost::match_results<std::string_view::const_iterator> m;
    if (!boost::regex_search(text.begin(), text.end(), m, pattern))
        return {};
    int v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = leadingInt(std::string_view(&*m[i + 1].first, static_cast<std::size_t>(m[i + 1].length())));
    if (!isCalendarTime(v[0], v[1], v[2], v[3], v[4], v[5]))
        return {};
    return formatDate(zeroPad(v[0], 4) + zeroPad(v[1], 2) + zeroPad(v[2], 2), true) + " "
           + formatTime(zeroPad(v[3], 2) + zeroPad(v[4], 2) + zeroPad(v[5], 2), true);
}

std::string parseDisplayTime(std::string_view text)
{
    std::string t;
    for (char ch : text.substr(0, text.find('.')))
        if (ch != ':' && ch != ' ')
            t += ch;
    if (endsWithMark(t)) {
        const bool pm = t[t.size() - 2] == 'P' || t[t.size() - 2] == 'p';
        t.resize(t.size() - 2);
        if (!t.empty()) {
            // 12 AM is 00, 12 PM is 12, 01 PM is 13.
            int h = leadingInt(Chars(t).sub(0, 2));
            if (pm && h != 12)
                h += 12;
            else if (!pm && h == 12)
                h = 0;
            const std::size_t hourBytes = Chars(t).sub(0, 2).size();
            t.replace(0, hourBytes, zeroPad(h, 2));
        }
    }
    const std::size_t n = Chars(t).size();
    if (n == 2)
        t += "0000";
    else if (n == 4)
        t += "00";
    return t;
}

std::string parseDisplayDateTime(std::string_view text)
{
    if (text.empty())
        return {};
    const std::int32_t style = dateStyle;
    if (style >= kDateEnglish && style <= kDateEnglish3) {
        std::string t(text);
        std::size_t point = t.find('.');
        if (point != std::string::npos)
            t.erase(point, 1);
        return parseEnglishDateTime(t, style);
    }
    Chars c(text);
    std::size_t n = c.size();
    if (endsWithMark(text))
        n -= 2;
    // A date has at least ten characters before its time (YYYY?MM?DD, the
    // Japanese form eleven with its day mark); a time alone is shorter.
    if (style == kDateJapan) {
        if (n > 10)
            return c.sub(0, 4) + c.sub(5, 2) + c.sub(8, 2) + (n > 11 ? parseDisplayTime(c.sub(12)) : "");
    } else if (n > 9) {
        return c.sub(0, 4) + c.sub(5, 2) + c.sub(8, 2) + (n > 10 ? parseDisplayTime(c.sub(11)) : "");
    }
    if (n >= 2)
        return parseDisplayTime(text);
    return std::string(text);
}

std::string parseEnglishDateTime(std::string_view text, std::int32_t style)
{
    Chars c(text);
    const std::size_t n = c.size();
    std::string year, month, day, time;
    if (n >= 11) {
        std::string name;
        switch (style) {
        case kDateEnglish:
            name = c.sub(0, 3), day = c.sub(4, 2), year = c.sub(7, 4);
            break;
        case kDateEnglish2:
            year = c.sub(0, 4), name = c.sub(5, 3), day = c.sub(9, 2);
            break;
        case kDateEnglish3:
            day = c.sub(0, 2), name = c.sub(3, 3), year = c.sub(7, 4);
            break;
        default:
            break;
        }
        month = monthNumber(name);
        if (month.empty())
            return std::string(text);
    }
    if (n >= 12)
        time = parseDisplayTime(c.sub(12));
    else if (n >= 2 && n <= 10)
        time = parseDisplayTime(text);
    return year + month + day + time;
}

std::string toDicomTime(std::string_view text)
{
    std::string t;
    for (char ch : text)
        if (ch != ':')
            t += ch;
    if (Chars(t).size() == 6)
        t += ".0";
    return t;
}

std::string normalizeDicomTime(std::string_view text)
{
    if (text.empty())
        return {};
    const double v = leadingDouble(text);
    if (!std::isfinite(v) || std::fabs(v) >= 1e15)
        return {};  // not a time of day
    const double hours = std::floor(v / 10000);
    const double minutes = std::floor((v - hours * 10000) / 100);
    const double seconds = std::trunc(v - hours * 10000 - minutes * 100);
    return zeroPad(static_cast<long long>(hours), 2) + zeroPad(static_cast<long long>(minutes), 2)
           + zeroPad(static_cast<long long>(seconds), 2);
}

std::string stripDateSeparators(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t n = charLength(text, pos);
        std::string_view ch = text.substr(pos, n);
        if (ch != "/" && ch != "." && ch != "-" && ch != kYearMark && ch != kMonthMark && ch != kDayMark)
            out += ch;
        pos += n;
    }
    return out;
}

std::string makeTimeStampPrefix()
{
    const boost::posix_time::ptime now = boost::posix_time::microsec_clock::local_time();
    const auto date = now.date();
    const auto time = now.time_of_day();
    const long long ms = time.fractional_seconds() * 1000 / boost::posix_time::time_duration::ticks_per_second();
    return zeroPad(date.year(), 4) + zeroPad(date.month().as_number(), 2) + zeroPad(date.day(), 2) + "_"
           + zeroPad(time.hours(), 2) + zeroPad(time.minutes(), 2) + zeroPad(time.seconds(), 2) + zeroPad(ms, 3)
           + "_";
}

std::string formatAge(std::string_view reference, std::string_view birth)
{
    return computeAge(reference, birth, ageYear, ageMonth, ageWeek, ageDay);
}

std::string computeAge(std::string_view reference, std::string_view birth, bool useYear, bool useMonth,
                       bool useWeek, bool useDay)
{
    const std::string r = stripDateSeparators(reference);
    const std::string b = stripDateSeparators(birth);
    const Chars rc(r), bc(b);
    if (rc.size() < 8 || bc.size() < 8)
        return {};
    const int ry = leadingInt(rc.sub(0, 4)), rm = leadingInt(rc.sub(4, 2)), rd = leadingInt(rc.sub(6, 2));
    const int by = leadingInt(bc.sub(0, 4)), bm = leadingInt(bc.sub(4, 2)), bd = leadingInt(bc.sub(6, 2));
    if (!isCalendarTime(ry, rm, rd, 0, 0, 0) || !isCalendarTime(by, bm, bd, 0, 0, 0))
        return {};
    const boost::gregorian::date refDate = *makeDate(ry, rm, rd);
    const boost::gregorian::date birthDate = *makeDate(by, bm, bd);
    if (!(birthDate < refDate))
        return {};

    const int years = ry - by - ((rm < bm || (rm == bm && rd < bd)) ? 1 : 0);
    if (useYear && (years >= 1 || !(useMonth || useWeek || useDay)))
        return zeroPad(years, 3) + "Y";
    const int months = (ry - by) * 12 + rm - bm - (rd < bd ? 1 : 0);
    if (useMonth && (months >= 1 || !(useWeek || useDay)))
        return zeroPad(months, 3) + "M";
    const long long days = (refDate - birthDate).days();
    if (useWeek)
        return days < 7 && useDay ? zeroPad(days, 3) + "D" : zeroPad(days / 7, 3) + "W";
    return useDay ? zeroPad(days, 3) + "D" : std::string();
}

} // namespace util
