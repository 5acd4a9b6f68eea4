#pragma once

// Partial colouring: value ranges of an image painted with colour gradients
// over the grey rendering, each range optionally limited to the pixels of a
// one-bit mask. Applied per pixel by the renderer.

#include "util/NamedBuffer.h"
#include "util/WinTypes.h"

#include <cstdint>

// One range, copied byte-wise.
struct ColorMapRange {
    bool enabled = false;
    COLORREF color1 = 0;  // colour at value1
    COLORREF color2 = 0;  // colour at value2
    double value1 = 0;
    double value2 = 0;    // may be smaller than value1
    // One bit per pixel, rows of ((width - 1) / 32 + 1) * 4 bytes, the
    // leftmost pixel in the most significant bit; null: every pixel. Not
    // owned: whoever sets it keeps it alive.
    const std::uint8_t* mask = nullptr;
};

class ColorMapData {
public:
    ColorMapData();
    virtual ~ColorMapData();
    ColorMapData(const ColorMapData&) = delete;
    ColorMapData& operator=(const ColorMapData&) = delete;

    // Room for count ranges (contents not cleared). False when it cannot be
    // had; there are no ranges then.
    bool setSize(int count);
    int size() const { return count_; }
    // The range at index (0 <= index < size()).
    ColorMapRange* getEntry(int index) const;
    // A new map with a copy of the ranges (the masks shared).
    ColorMapData* clone() const;
    bool equals(const ColorMapData* other) const;
    // Paints the pixel (x, y) of an image width pixels wide holding value:
    // bgr receives blue, green, red of the last range that covers it. True
    // when a range painted it.
    bool apply(std::uint8_t* bgr, int x, int y, int width, int height, double value) const;

private:
    util::NamedBuffer ranges_;
    int count_ = 0;
};
