#pragma once

// Stored values to display bytes through a windowing table: one lookup per
// value, rows on all cores. The table index of a value is value +
// indexOffset; an index below 0 takes the first entry, one at or beyond
// tableSize the last.

#include "image/ZoomParams.h"

#include <cstdint>

class OpacityData;

namespace util {

// The entries of a windowing table of size entries. centre is the window
// centre in index space, width the window width (not 0): sigmoid
// (voiFunction 1) e = (int)(255 / (exp(-4 (j - centre) / width) + 1));
// otherwise linear with L = (int)(centre - width / 2): 0 at or below L, 255
// at or above L + (int)width, else (int)(255 (j - L) / width). Then the
// display LUT (when given) and the inversion.
void fillWindowTable(std::uint8_t* table, int size, double centre, double width, int voiFunction,
                     const OpacityData* displayLut, bool inverted);

// A windowing table of size entries; the index of a value is value +
// indexOffset.
struct WindowTable {
    const std::uint8_t* entries = nullptr;
    int size = 0;
    int indexOffset = 0;
};

// Rows of display bytes, stride bytes apart; mirror writes each row right
// to left.
struct LookupTarget {
    std::uint8_t* data = nullptr;
    int stride = 0;
    bool mirror = false;
};

// The width values of each row of the source (one sample each) through the
// table into the destination. Nothing happens without a table.
void lookupRows8(const SampleBlock<const std::uint8_t>& source, const WindowTable& table,
                 const LookupTarget& destination);
void lookupRows16(const SampleBlock<const std::int16_t>& source, const WindowTable& table,
                  const LookupTarget& destination);
void lookupRows16u(const SampleBlock<const std::uint16_t>& source, const WindowTable& table,
                   const LookupTarget& destination);

} // namespace util
