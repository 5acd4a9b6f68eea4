#pragma once

// Helpers of the display-profile part tests: settings objects made from ini
// text, parts read from them, and random values of the kinds a read gives.

#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <string>

inline std::unique_ptr<IniFileManager> iniOf(const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    return ini;
}

// The part read from the body lines of section S (isDefault false unless given).
template <class Part>
Part readPart(const std::string& body, bool isDefault = false, const std::string& section = "P")
{
    auto ini = iniOf("[" + section + "]\n" + body);
    Part part;
    part.read(isDefault, *ini, section);
    return part;
}

// The value a key gets when the part is written.
template <class Part>
std::string writtenValue(const Part& part, const std::string& key, bool isDefault = false)
{
    IniFileManager ini;
    part.write(isDefault, ini, "P");
    return ini.getValue("P", key, "<missing>");
}

// A word of a key: the text read, the number it gives, the word written back.
struct WordCase {
    const char* key;
    const char* text;
    int number;
    const char* written;
};

// Reads each case's key alone; member(part, key) is the number the key filled.
template <class Part, class Member>
void expectWords(std::span<const WordCase> cases, Member member)
{
    for (const WordCase& c : cases) {
        const auto p = readPart<Part>(std::string(c.key) + "=" + c.text + "\n");
        EXPECT_EQ(member(p, std::string(c.key)), c.number) << c.key << "=" << c.text;
        EXPECT_EQ(writtenValue(p, c.key), c.written) << c.key << "=" << c.text;
    }
}

class RandomValues {
public:
    explicit RandomValues(unsigned seed) : engine_(seed) {}

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    int anyInt() { return integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); }
    bool flag() { return integer(0, 1) == 1; }
    // Finite reals of every size, ones with few digits among them.
    double real()
    {
        switch (integer(0, 3)) {
        case 0:
            return integer(-100000, 100000) / 8.0;
        case 1:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(engine_);
        case 2:
            return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(engine_), integer(-1000, 1000));
        default:
            return std::uniform_real_distribution<double>(-1, 1)(engine_);
        }
    }
    // A text a value of a settings line can hold as it stands.
    std::string text(bool allowEmpty = true)
    {
        static const std::string letters = "abcXYZ019_-.|";
        std::string t;
        const int n = integer(allowEmpty ? 0 : 1, 8);
        for (int i = 0; i < n; ++i)
            t += letters[static_cast<std::size_t>(integer(0, static_cast<int>(letters.size()) - 1))];
        return t;
    }

private:
    std::mt19937 engine_;
};
