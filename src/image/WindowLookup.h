#pragma once

// Stored values to display bytes through a windowing table: one lookup per
// value, rows on all cores. The table index of a value is value +
// indexOffset; an index below 0 takes the first entry, one at or beyond
// tableSize the last.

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

// width values of each of height rows; source rows sourceStride elements
// apart, destination rows destinationStride bytes apart. mirror writes each
// row right to left. Nothing happens without a table.
void lookupRows8(const std::uint8_t* source, int width, int height, int sourceStride, const std::uint8_t* table,
                 int tableSize, int indexOffset, std::uint8_t* destination, int destinationStride, bool mirror);
void lookupRows16(const std::int16_t* source, int width, int height, int sourceStride, const std::uint8_t* table,
                  int tableSize, int indexOffset, std::uint8_t* destination, int destinationStride, bool mirror);
void lookupRows16u(const std::uint16_t* source, int width, int height, int sourceStride, const std::uint8_t* table,
                   int tableSize, int indexOffset, std::uint8_t* destination, int destinationStride, bool mirror);

} // namespace util
