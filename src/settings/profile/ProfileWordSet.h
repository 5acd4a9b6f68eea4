#pragma once

// A fixed set of words that a profile key stores for a number. One table
// serves the read (word to number) and the write (number to word), so the two
// always agree. Words compare exactly, letter case included.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class IniFile;

class ProfileWordSet {
public:
    struct Entry {
        int number;
        const char* word;
    };

    template <std::size_t N>
    constexpr explicit ProfileWordSet(const Entry (&entries)[N]) : entries_(entries, N)
    {
    }

    // The number of the word; fallback for any other text, the empty one too.
    int toNumber(std::string_view word, int fallback) const;
    // The word of the number; otherwise for a number the set does not hold.
    std::string toWord(int number, std::string_view otherwise) const;

    // The key's text (empty when missing) mapped to its number.
    int read(const IniFile& ini, const std::string& section, const std::string& key, int fallback) const;
    void write(IniFile& ini, const std::string& section, const std::string& key, int number,
               std::string_view otherwise) const;

private:
    std::span<const Entry> entries_;
};
