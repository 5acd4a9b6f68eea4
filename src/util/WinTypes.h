#pragma once

// Plain value types that settings, drawing and windows share: a colour packed
// as the stored settings and drawing code expect it, a point, a size, and a
// rectangle by its edges.

#include <cstdint>

// A colour as 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;

constexpr COLORREF makeColorRef(unsigned r, unsigned g, unsigned b)
{
    return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned colorRed(COLORREF c) { return c & 0xFF; }
constexpr unsigned colorGreen(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned colorBlue(COLORREF c) { return (c >> 16) & 0xFF; }

// A point in whole pixels.
struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

// A size in whole pixels.
struct SIZE {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// A rectangle by its edges; right and bottom lie just outside the area it
// covers (a rectangle (0, 0, 4, 3) covers 4 by 3 pixels).
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const RECT&, const RECT&) = default;
};
