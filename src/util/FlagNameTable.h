#pragma once

// Names of bit flags: flags to a comma-separated list of names and back.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class FlagNameTable {
public:
    // Adds a name for a flag value; false (nothing changed) when the value
    // has a name already.
    bool add(std::uint32_t value, std::string name);

    // The names of the set bits that have an entry, from the highest bit
    // down, joined with ",".
    std::string toText(std::int32_t flags) const;
    // toText of a decimal number (read as strtol does in base 10).
    std::string toTextFromNumber(std::string_view number) const;
    // The OR of the values of every entry whose name is one of the tokens of
    // text (cut at "|", "," and "\").
    std::int32_t fromText(std::string_view text) const;
    // True when the decimal number is not 0 and shares a bit with mask.
    bool hasFlag(std::int32_t mask, std::string_view number) const;

    void clear();

private:
    struct Entry {
        std::uint32_t value;
        std::string name;
    };
    std::vector<Entry> entries_;                      // in insertion order
    std::map<std::uint32_t, std::size_t> byValue_;  // value -> index in entries_
};

namespace util {
// The process-wide table, created empty on first use.
FlagNameTable& getFlagNameTable();
} // namespace util
