#pragma once

// The display pipeline of stored values, over plain rows: colour map
// (single-sample values), background test (padding), opacity curve, window
// (linear or sigmoid) to 0..255 (or 0..4095), display LUT, inversion. The
// image classes fill a DisplaySettings from their display state and call
// these for their renderings.

#include "util/WinTypes.h"

#include <cstdint>

class ColorMapData;
class OpacityData;

namespace util {

struct DisplaySettings {
    // The window in stored units.
    double centre = 0;
    double width = 0;
    // Table index of a stored value: value + indexOffset (2^(bits - 1) for
    // signed 16-bit values, else 0); the table has tableSize entries.
    int indexOffset = 0;
    int tableSize = 0;
    // The table holds the windowed byte of every index (filled by
    // prepareTable); null renders per pixel.
    const std::uint8_t* table = nullptr;
    int voiFunction = 0;
    bool hasPaddingLimit = false;
    int paddingLimit = 0;
    bool hasPaddingValue = false;
    int paddingValue = 0;
    std::uint8_t background = 0;
    // The background of the 12-bit rendering.
    std::uint16_t highBitBackground = 0;
    // Single-channel curves: the opacity curve ahead of the window (as an
    // 8-bit table for 8-bit values, else lookup16 of bitsStored bits, read
    // back with isSigned's signedness), the display LUT after it.
    const OpacityData* opacityCurve = nullptr;
    int bitsStored = 8;
    bool isSigned = false;
    const OpacityData* displayLut = nullptr;
    bool inverted = false;
    // Colour map of single-sample values: the value is stored × slope −
    // offset, or what mapValue gives for it (true when it maps).
    const ColorMapData* colorMap = nullptr;
    double slope = 1;
    double offset = 0;
    bool (*mapValue)(const void* context, int stored, double* value) = nullptr;
    const void* mapContext = nullptr;
    // The colour LUT of several-sample pixels (256 entries of blue, green,
    // red, reserved), or null.
    const std::uint8_t* colorLutTable = nullptr;
};

// Fills table (settings.tableSize entries) from the window, the VOI
// function, the display LUT and the inversion, and points settings at it.
void prepareTable(DisplaySettings& settings, std::uint8_t* table);

// Renders rows of width × height values (samples per pixel, source rows
// sourceStride elements apart) into output rows of outputStride bytes with
// outputBytes bytes per pixel (1 grey, 3 blue-green-red); only the pixels of
// clip are written; mirror writes row x at width − 1 − x. histogram (256
// ints, or null) counts the first output byte of every pixel written (it is
// not cleared here). False when the window width is 0.
bool renderDisplay8(const std::uint8_t* source, int width, int height, int samples, int sourceStride,
                    const DisplaySettings& settings, const RECT& clip, bool mirror, std::uint8_t* output,
                    int outputStride, int outputBytes, int* histogram);
bool renderDisplay16(const std::int16_t* source, int width, int height, int sourceStride,
                     const DisplaySettings& settings, const RECT& clip, bool mirror, std::uint8_t* output,
                     int outputStride, int outputBytes, int* histogram);
bool renderDisplay16u(const std::uint16_t* source, int width, int height, int sourceStride,
                      const DisplaySettings& settings, const RECT& clip, bool mirror, std::uint8_t* output,
                      int outputStride, int outputBytes, int* histogram);

// The 12-bit grey rendering (0..4095) of the whole rows into output rows of
// outputStride words: background 4095 when inverted, else 0; no table and
// no colour map. False when the window width is 0.
bool renderHighBit8(const std::uint8_t* source, int width, int height, int samples, int sourceStride,
                    const DisplaySettings& settings, bool mirror, std::uint16_t* output, int outputStride);
bool renderHighBit16(const std::int16_t* source, int width, int height, int sourceStride,
                     const DisplaySettings& settings, bool mirror, std::uint16_t* output, int outputStride);
bool renderHighBit16u(const std::uint16_t* source, int width, int height, int sourceStride,
                      const DisplaySettings& settings, bool mirror, std::uint16_t* output, int outputStride);

} // namespace util
