#include "image/LUTData.h"

#include "image/ILineRequester.h"
#include "image/ProfileFiles.h"
#include "settings/UrlEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// One pair of hexadecimal digits as the "%x" scan reads it; 0 when it reads
// nothing.
std::uint8_t hexPair(const std::string& line, std::size_t pos)
{
    const std::string pair = line.substr(pos, 2);
    unsigned value = 0;
    if (std::sscanf(pair.c_str(), "%x", &value) != 1)
        return 0;
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

LUTData::LUTData(std::string name, int type, std::string file)
    : name_(std::move(name)), type_(type), file_(std::move(file))
{
}

LUTData::~LUTData() = default;

std::vector<std::array<std::uint8_t, 4>> LUTData::parseLines(const std::vector<std::string>& lines)
{
    std::vector<std::array<std::uint8_t, 4>> entries;
    for (std::string line : lines) {
        if (entries.size() >= kEntries)
            break;
        if (line.empty() || line.front() != '#')
            continue;
        std::transform(line.begin(), line.end(), line.begin(), [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        });
        std::array<std::uint8_t, 4> bgra{0, 0, 0, 0};
        if (line.size() == 7) {
            bgra = {hexPair(line, 5), hexPair(line, 3), hexPair(line, 1), 0};
        } else if (line.size() == 9) {
            bgra = {hexPair(line, 7), hexPair(line, 5), hexPair(line, 3), hexPair(line, 1)};
        }
        entries.push_back(bgra);
    }
    return entries;
}

void LUTData::interpolate(const std::vector<std::array<std::uint8_t, 4>>& entries, Table& table)
{
    const std::size_t n = entries.size();
    if (n == 0 || n > kEntries)
        return;
    if (n == kEntries) {
        for (std::size_t k = 0; k < n; ++k)
            std::memcpy(&table[k * 4], entries[k].data(), 4);
        return;
    }
    const double step = 256.0 / static_cast<double>(n);
    for (int k = 0; k < kEntries; ++k) {
        const auto s = static_cast<std::size_t>(static_cast<double>(k) * static_cast<double>(n) * 0.00390625);
        const double f = std::fmod(static_cast<double>(k), step);
        const auto& from = entries[std::min(s, n - 1)];
        // The last segment has nothing to run toward: it holds the last entry.
        const auto& to = entries[std::min(s + 1, n - 1)];
        for (int c = 0; c < 4; ++c) {
            const double delta = static_cast<double>(to[c]) - static_cast<double>(from[c]);
            table[k * 4 + c] = static_cast<std::uint8_t>(from[c] + static_cast<int>(std::trunc(f * delta / step)));
        }
    }
}

void LUTData::load(ILineRequester* requester)
{
    if (table_)
        return;
    table_ = std::make_unique<Table>();
    table_->fill(0);
    std::vector<std::string> lines;
    if (type_ != ServerProfile) {
        if (!file_.empty())
            util::readTextLines(file_, lines);
    } else if (requester) {
        const std::string params = "TYPE=" + util::urlEncode("ColorMap") + "&NAME="
                                   + util::urlEncode(name_ + "." + "lut");
        try {
            requester->requestLines("getProfile", params, lines, false);
        } catch (const std::exception&) {
            lines.clear();  // a failing request leaves the table black
        }
    }
    interpolate(parseLines(lines), *table_);
}

const std::uint8_t* LUTData::getColor(int index, bool inverted)
{
    if (!table_)
        return nullptr;
    index = std::clamp(index, 0, kEntries - 1);
    if (!inverted)
        return &(*table_)[index * 4];
    if (!invertedTable_) {
        invertedTable_ = std::make_unique<Table>();
        for (int j = 0; j < kEntries; ++j)
            std::memcpy(&(*invertedTable_)[j * 4], &(*table_)[(kEntries - 1 - j) * 4], 4);
    }
    return &(*invertedTable_)[index * 4];
}

void LUTData::setTable(const std::uint8_t* source)
{
    if (table_ || !source)
        return;
    table_ = std::make_unique<Table>();
    std::memcpy(table_->data(), source, table_->size());
}
