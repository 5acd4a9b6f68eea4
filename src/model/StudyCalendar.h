#pragma once

// Study dates (yyyymmdd as an integer) and times (hhmmss) on the calendar
// and on the wall clock. Wall-clock arithmetic has no daylight-saving
// shifts: a day is always 24 hours, as in the dates the settings describe.

#include <chrono>

namespace studycal {

// The day of a date; a day past the month's end counts on into the next
// month (29 February 1900 is 1 March). False for 0, a month outside 1 to 12,
// a day outside 1 to 31 or a year past 9999.
inline bool toDays(int yyyymmdd, std::chrono::sys_days& out)
{
    if (yyyymmdd <= 0)
        return false;
    const int y = yyyymmdd / 10000;
    const int m = yyyymmdd / 100 % 100;
    const int d = yyyymmdd % 100;
    if (y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    out = std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{unsigned(m)} / std::chrono::day{1}} +
          std::chrono::days{d - 1};
    return true;
}

using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The wall-clock time of a study's date and time (hhmmss, counted as
// seconds so an hour 24 runs into the next day); false without a date.
inline bool toLocalTime(int yyyymmdd, int hhmmss, LocalTime& out)
{
    std::chrono::sys_days day;
    if (!toDays(yyyymmdd, day))
        return false;
    const int t = hhmmss < 0 ? 0 : hhmmss;
    const std::chrono::seconds seconds{t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100};
    out = LocalTime{std::chrono::duration_cast<std::chrono::milliseconds>(day.time_since_epoch() + seconds)};
    return true;
}

} // namespace studycal
