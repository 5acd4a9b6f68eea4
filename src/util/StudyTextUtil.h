#pragma once

// The text services of the record layer under the names the records use:
// zero-filling for number sorting, displayed dates and times back to forms
// that sort in time order, database time stamps for display, file names
// from record texts and a presence test for paths.

#include <string>
#include <string_view>

namespace util {

// The text with "0" added on the left up to length characters; a longer
// text comes back unchanged.
std::string padLeftZeros(std::string_view text, int length);
// A displayed date or date-time reduced to digits whose byte order is their
// time order (the display style's separators removed, 12-hour times made
// 24-hour); empty stays empty.
std::string normalizeDate(std::string_view text);
// "%02d%02d%02d" of the hours, minutes and whole seconds of a DICOM time;
// empty for an empty time.
std::string normalizeTime(std::string_view dicomTime);
// A displayed time as the digits HHMMSS (":" and blanks dropped, a fraction
// cut, AM/PM made 24-hour).
std::string toTimeDigits(std::string_view displayedTime);
// A database time stamp "YYYY-MM-DD HH:MM:SS" as display date and time;
// empty when the text holds none.
std::string formatTimestamp(std::string_view text);
// The text as one valid file name: trailing blanks dropped and \ / : , ; *
// ? " < > | replaced (also "." and ".." so a name never climbs out).
std::string makeFileName(std::string_view text, char replacement);
// True when something exists at the path.
bool fileExists(std::string_view path);

} // namespace util
