#pragma once

// One named colour LUT: 256 entries of four bytes (blue, green, red, alpha)
// indexed by the display value. The table comes from a LUT file, a LUT
// profile on the server, or a built-in table, and is filled once.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ILineRequester;

class LUTData {
public:
    enum Type { LocalFile = 0, ServerProfile = 1, BuiltIn = 2 };
    static constexpr int kEntries = 256;
    using Table = std::array<std::uint8_t, kEntries * 4>;

    LUTData(std::string name, int type, std::string file);
    virtual ~LUTData();
    LUTData(const LUTData&) = delete;
    LUTData& operator=(const LUTData&) = delete;

    // Reads the table from the file or the server profile unless it exists;
    // a short list of entries is interpolated to 256. The requester may be
    // null.
    void load(ILineRequester* requester);
    // The four bytes of an entry (index 0..255, clamped), from the reversed
    // table when inverted. The table must exist.
    const std::uint8_t* getColor(int index, bool inverted);
    // Takes the 256 entries when there is no table yet.
    void setTable(const std::uint8_t* source);
    bool hasTable() const { return table_ != nullptr; }

    const std::string& name() const { return name_; }
    int type() const { return type_; }
    const std::string& file() const { return file_; }

    // The entries of the LUT text format in lines, at most 256; lines that
    // are not entries are skipped.
    static std::vector<std::array<std::uint8_t, 4>> parseLines(const std::vector<std::string>& lines);
    // Spreads n (1..256) entries over the 256 of the table.
    static void interpolate(const std::vector<std::array<std::uint8_t, 4>>& entries, Table& table);

private:
    std::string name_;
    int type_;
    std::string file_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<Table> invertedTable_;
};
