#pragma once

// The display pipeline of stored values, over plain rows: colour map
// (single-sample values), background test (padding), opacity curve, window
// (linear or sigmoid) to 0..255 (or 0..4095), display LUT, inversion. The
// image classes fill a DisplaySettings from their display state and call
// these for their renderings.

#include "image/ZoomParams.h"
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

// Where a display rendering goes: rows stride bytes apart of bytesPerPixel
// bytes a pixel (1 grey, 3 blue-green-red). Only the pixels of clip are
// written; mirror writes column x at width − 1 − x. histogram (256 ints, or
// null) counts the first output byte of every pixel written (it is not
// cleared here).
struct DisplayOutput {
    std::uint8_t* data = nullptr;
    int stride = 0;
    int bytesPerPixel = 1;
    RECT clip{};
    bool mirror = false;
    int* histogram = nullptr;
};

// The 12-bit grey rendering's rows, stride words apart.
struct HighBitOutput {
    std::uint16_t* data = nullptr;
    int stride = 0;
    bool mirror = false;
};

// Renders the rows of stored values (the 16-bit forms read one sample per
// pixel whatever the block's channels) into output. False when the window
// width is 0.
bool renderDisplay8(const SampleBlock<const std::uint8_t>& source, const DisplaySettings& settings,
                    const DisplayOutput& output);
bool renderDisplay16(const SampleBlock<const std::int16_t>& source, const DisplaySettings& settings,
                     const DisplayOutput& output);
bool renderDisplay16u(const SampleBlock<const std::uint16_t>& source, const DisplaySettings& settings,
                      const DisplayOutput& output);

// The 12-bit grey rendering (0..4095) of the whole rows: background 4095
// when inverted, else 0; no table and no colour map. False when the window
// width is 0.
bool renderHighBit8(const SampleBlock<const std::uint8_t>& source, const DisplaySettings& settings,
                    const HighBitOutput& output);
bool renderHighBit16(const SampleBlock<const std::int16_t>& source, const DisplaySettings& settings,
                     const HighBitOutput& output);
bool renderHighBit16u(const SampleBlock<const std::uint16_t>& source, const DisplaySettings& settings,
                      const HighBitOutput& output);

} // namespace util
