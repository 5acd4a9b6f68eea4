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

#include "image/ZoomParams.h"

#include <algorithm>
#include <cstdint>

class BicubicCache {
public:
    static constexpr int maxChannels = 3;

    // out receives the source's channels (at most three) samples for the
    // destination pixel (x, y) of the zoomed image; the source position is
    // (x / zoom, y / zoom).
    void sample16(std::int16_t* out, const util::SampleBlock<const std::int16_t>& source, int x, int y, double zoom,
                  bool borderHigh);
    void sample16u(std::uint16_t* out, const util::SampleBlock<const std::uint16_t>& source, int x, int y,
                   double zoom, bool borderHigh);
    // Unsigned samples limited to 0..4095 (12-bit renderings).
    void sample12(std::uint16_t* out, const util::SampleBlock<const std::uint16_t>& source, int x, int y,
                  double zoom, bool borderHigh);
    void sample8(std::uint8_t* out, const util::SampleBlock<const std::uint8_t>& source, int x, int y, double zoom,
                 bool borderHigh);

    // The cubic's coefficients a[0..3] through p0..p3, and its value at f
    // (f2 = f × f, f3 = f2 × f).
    static void cubicCoefficients(float* a, float p0, float p1, float p2, float p3)
    {
        a[3] = (p3 - p0) * sixth + (p1 - p2) * half;
        a[2] = (p0 + p2) * half - p1;
        a[1] = p0 * minusThird - p1 * half + p2 - p3 * sixth;
        a[0] = p1;
    }
    static float cubicValue(const float* a, float f, float f2, float f3) { return a[3] * f3 + a[2] * f2 + a[1] * f + a[0]; }
    // A final value plus 0.5 held in lowest..highest, else truncated. The
    // value is held before it is converted, so that a loop over it has no
    // branch and vectorises (the bounds are exact in single precision).
    static int finalValue(float v, int lowest, int highest)
    {
        v += half;
        return static_cast<int>(std::min(std::max(v, static_cast<float>(lowest)), static_cast<float>(highest)));
    }

    // The general form: samples of type T limited to lowest..highest.
    template<typename T>
    void sample(T* out, const util::SampleBlock<const T>& source, int x, int y, double zoom, bool borderHigh,
                int lowest, int highest);

private:
    static constexpr float sixth = 0.166667f;
    static constexpr float minusThird = -0.333333f;
    static constexpr float half = 0.5f;

    float coefficients_[maxChannels][4][4] = {};
    int keyX_ = -1;
    int keyY_ = -1;
    bool filled_ = false;
    float rowValues_[4] = {};
};
