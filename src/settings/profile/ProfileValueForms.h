#pragma once

// The value forms the display-profile parts share: the presence flag, reals
// that must be finite, integer and real pairs, the leading number of a text,
// and the copy of a list of keys between two settings files. Numbers are read
// and written in the C locale; reals are written in the shortest text that
// reads back to the same value.

#include "util/WinTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>

class IniFile;

// Two reals stored as "a,b" (low and high, or level and width).
struct RealPair {
    double first = 0;
    double second = 0;
    friend bool operator==(const RealPair&, const RealPair&) = default;
};

class ProfileValueForms {
public:
    // The default profile's parts are always present and store no EXIST key.
    static bool readPresence(bool isDefault, const IniFile& ini, const std::string& section);
    static void writePresence(bool isDefault, IniFile& ini, const std::string& section, bool exists);

    // A whole real; the default when missing, malformed or not finite.
    static double readReal(const IniFile& ini, const std::string& section, const std::string& key,
                           double defaultValue);

    // "a,b" of two whole integers, each raised to 1 when smaller; the failure
    // value when the text is not such a pair.
    static POINT readIntPair(const IniFile& ini, const std::string& section, const std::string& key, POINT failure);
    // "a,b" of two finite reals, as read; the failure value otherwise.
    static RealPair readRealPair(const IniFile& ini, const std::string& section, const std::string& key,
                                 RealPair failure);
    static std::string realText(double value);
    static void writeRealPair(IniFile& ini, const std::string& section, const std::string& key, RealPair value);

    // The real that begins the text (after blanks and a sign), 0 when none
    // does or it is not finite.
    static double leadingNumber(std::string_view text);

    // Stores the text so that it reads back unchanged: a settings value that
    // begins and ends with a double quote loses that pair when read, so such a
    // text gets one more pair.
    static void writeText(IniFile& ini, const std::string& section, const std::string& key, const std::string& text);

    // Copies each listed key's non-empty value of the section from source to
    // destination; an empty or missing value leaves the destination as it is.
    static void copyKeys(IniFile& destination, const IniFile& source, const std::string& section,
                         std::initializer_list<const char*> keys);
};
