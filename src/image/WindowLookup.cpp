#include "image/WindowLookup.h"

#include "image/OpacityData.h"
#include "image/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// One row; the arguments are locals, so the byte stores make the compiler
// reload nothing.
template<typename T, bool Mirror>
void lookupRow(const T* __restrict s, std::uint8_t* __restrict d, const std::uint8_t* __restrict table, int width,
               int indexOffset, int last)
{
    for (int x = 0; x < width; ++x)
        d[Mirror ? width - 1 - x : x] = table[std::clamp(static_cast<int>(s[x]) + indexOffset, 0, last)];
}

template<typename T>
void lookupRows(const util::SampleBlock<const T>& rows, const util::WindowTable& windowTable,
                const util::LookupTarget& target)
{
    const T* source = rows.data;
    const int width = rows.width, height = rows.height;
    const std::ptrdiff_t sourceStride = rows.stride;
    const std::uint8_t* table = windowTable.entries;
    const int tableSize = windowTable.size, indexOffset = windowTable.indexOffset;
    std::uint8_t* destination = target.data;
    const std::ptrdiff_t destinationStride = target.stride;
    const bool mirror = target.mirror;
    if (!source || !destination || !table || tableSize <= 0 || width <= 0 || height <= 0)
        return;
    const int last = tableSize - 1;
    util::parallelRows(height, static_cast<std::size_t>(width) * height, [=](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            if (mirror)
                lookupRow<T, true>(source + sourceStride * y, destination + destinationStride * y, table, width,
                                   indexOffset, last);
            else
                lookupRow<T, false>(source + sourceStride * y, destination + destinationStride * y, table, width,
                                    indexOffset, last);
        }
    });
}

} // namespace

void util::lookupRows8(const SampleBlock<const std::uint8_t>& source, const WindowTable& table,
                       const LookupTarget& destination)
{
    lookupRows(source, table, destination);
}

void util::lookupRows16(const SampleBlock<const std::int16_t>& source, const WindowTable& table,
                        const LookupTarget& destination)
{
    lookupRows(source, table, destination);
}

void util::lookupRows16u(const SampleBlock<const std::uint16_t>& source, const WindowTable& table,
                         const LookupTarget& destination)
{
    lookupRows(source, table, destination);
}

void util::fillWindowTable(std::uint8_t* table, int size, double centre, double width, int voiFunction,
                           const OpacityData* displayLut, bool inverted)
{
    if (!table || size <= 0 || width == 0 || !std::isfinite(width) || !std::isfinite(centre))
        return;
    const double lowerEdge = std::clamp(centre - width / 2, -2147483647.0, 2147483647.0);
    const long long lower = static_cast<long long>(lowerEdge);
    const long long span = static_cast<long long>(std::clamp(width, -2147483647.0, 2147483647.0));
    for (int j = 0; j < size; ++j) {
        int e;
        if (voiFunction == 1) {
            e = static_cast<int>(255 / (std::exp(-4 * (j - centre) / width) + 1));
        } else if (j <= lower) {
            e = 0;
        } else if (j >= lower + span) {
            e = 255;
        } else {
            e = std::clamp(static_cast<int>(static_cast<double>(255 * (j - lower)) / width), 0, 255);
        }
        if (displayLut)
            e = displayLut->lookup8(static_cast<std::uint8_t>(e));
        table[j] = static_cast<std::uint8_t>(inverted ? 255 - e : e);
    }
}
