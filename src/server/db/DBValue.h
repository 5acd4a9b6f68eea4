#pragma once

// One value of the database layer: a bound statement parameter or a column
// value read from a row.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A calendar date with an optional time of day.
struct DBTimestamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DBTimestamp&) const = default;
};

// Bytes of a binary column or parameter.
struct DBBinary {
    std::vector<unsigned char> bytes;
    bool operator==(const DBBinary&) const = default;
};

// A single-precision real keeps its own formatting (9 significant digits).
struct DBFloat {
    float value = 0;
    bool operator==(const DBFloat&) const = default;
};

// std::monostate is SQL NULL.
using DBValue = std::variant<std::monostate, bool, std::int64_t, DBFloat, double, DBTimestamp, std::string, DBBinary>;
using DBParams = std::vector<DBValue>;
