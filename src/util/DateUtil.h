#pragma once

// Dates, times and ages: DICOM values (YYYYMMDD, HHMMSS.fraction) to the
// site's display forms and back, ages at a study in the units the site
// allows, and time stamps for file names. The site's choices are process-wide
// settings read at each conversion.

#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// Date styles, with the display form of 2020-01-02.
enum DateStyle : std::int32_t {
    kDateNormal = 0,    // 2020/01/02
    kDateDot = 1,       // 2020.01.02
    kDateJapan = 2,     // 2020年01月02日
    kDateEnglish = 3,   // Jan. 02 2020
    kDateEnglish2 = 4,  // 2020 Jan. 02
    kDateEnglish3 = 5,  // 02 Jan. 2020
};

// The style a DATEFORMAT setting names ("normal", "dot", "japan", "english",
// "english2", "english3"); any other text is the normal style.
std::int32_t dateStyleOfName(std::string_view name);

void setDateStyle(std::int32_t style);
std::int32_t getDateStyle();
void setTwelveHourClock(bool on);
bool isTwelveHourClock();
void setAgeUnits(bool year, bool month, bool week, bool day);

// display true: DICOM to display; false: display back to DICOM.
std::string formatDate(std::string_view text, bool display);
std::string formatTime(std::string_view text, bool display);
// Date and time parts cut at separator, converted and joined by a blank.
std::string formatDateTime(std::string_view text, std::string_view separator, bool display);
// The date of the English styles; empty without a valid month.
std::string formatEnglishDate(std::string_view year, std::string_view month, std::string_view day,
                              std::int32_t style);
// "Jan." .. "Dec." for the month numbers 1 .. 12 ("May" without a point);
// empty otherwise.
std::string monthAbbreviation(std::string_view month);
// "01" .. "12" for "Jan" .. "Dec" (exact); empty otherwise.
std::string monthNumber(std::string_view name);
// A date (YYYYMMDD as a number) in two lines for a narrow column.
void formatDateTwoLines(std::uint32_t date, std::string& firstLine, std::string& secondLine);
// The first "YYYY-MM-DD hh:mm:ss" in text in display form; empty when there
// is none or it is not a real calendar time.
std::string formatIsoDateTime(const char* text);
std::string formatIsoDateTime(std::string_view text);

// Display date and time back to YYYYMMDD followed by HHMMSS (either part may
// be missing).
std::string parseDisplayDateTime(std::string_view text);
std::string parseEnglishDateTime(std::string_view text, std::int32_t style);
// A display time (with or without an AM/PM mark) back to HHMMSS.
std::string parseDisplayTime(std::string_view text);

// Colons removed; six characters get ".0" appended.
std::string toDicomTime(std::string_view text);
// HHMMSS of a DICOM time, the fraction dropped; "" for "".
std::string normalizeDicomTime(std::string_view text);
// Without "/", ".", "-", "年", "月" and "日".
std::string stripDateSeparators(std::string_view text);
// The local time as YYYYMMDD_HHMMSSmmm_ for names that must not collide.
std::string makeTimeStampPrefix();

// The age at the reference date ("%03dY", "%03dM", "%03dW" or "%03dD") with
// the configured units / with the given ones; empty when a date is invalid or
// the birth is not before the reference.
std::string formatAge(std::string_view reference, std::string_view birth);
std::string computeAge(std::string_view reference, std::string_view birth, bool year, bool month, bool week,
                       bool day);

} // namespace util
