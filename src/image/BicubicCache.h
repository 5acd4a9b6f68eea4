#pragma once

// The bicubic value of one destination pixel of a zoom, with the cubic
// coefficients of the last source cell kept for the next pixel: at zooms
// above 1 neighbouring destination pixels share a cell, so most of them cost
// only the evaluation. One cache per pass over a block; it holds up to three
// samples per pixel.
//
// The cubic through four samples p0..p3 at -1, 0, 1, 2 is evaluated in
// single precision with the coefficients
//   a3 = (p3 - p0) * 0.166667 + (p1 - p2) * 0.5,  a2 = (p0 + p2) * 0.5 - p1,
//   a1 = p0 * -0.333333 - p1 * 0.5 + p2 - p3 * 0.166667,  a0 = p1,
// first along the four rows at the column fraction, then down the four row
// values at the row fraction; 0.5 is added and the result truncated toward
// zero, values outside the sample range taking its ends. Neighbours outside
// the image take the highest value of the range when borderHigh is set,
// else the lowest.

#include <cstdint>

class BicubicCache {
public:
    static constexpr int maxChannels = 3;

    // out receives channels samples (at most three) for the destination
    // pixel (x, y) of the zoomed image; the source position is (x / zoom,
    // y / zoom).
    void sample16(std::int16_t* out, const std::int16_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                  int channels, int x, int y, double zoom, bool borderHigh);
    void sample16u(std::uint16_t* out, const std::uint16_t* source, int sourceWidth, int sourceHeight,
                   int sourceStride, int channels, int x, int y, double zoom, bool borderHigh);
    // Unsigned samples limited to 0..4095 (12-bit renderings).
    void sample12(std::uint16_t* out, const std::uint16_t* source, int sourceWidth, int sourceHeight,
                  int sourceStride, int channels, int x, int y, double zoom, bool borderHigh);
    void sample8(std::uint8_t* out, const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                 int channels, int x, int y, double zoom, bool borderHigh);

    // The general form: samples of type T limited to lowest..highest.
    template<typename T>
    void sample(T* out, const T* source, int sourceWidth, int sourceHeight, int sourceStride, int channels, int x,
                int y, double zoom, bool borderHigh, int lowest, int highest);

private:
    float coefficients_[maxChannels][4][4] = {};
    int keyX_ = -1;
    int keyY_ = -1;
    bool filled_ = false;
    float rowValues_[4] = {};
};
