#pragma once

// New stored values from one or two images of the same geometry, element by
// element over rows of stored samples: running averages and projections,
// log-linear synthesis from two acquisitions, the two-point fat fraction and
// percentages of a reference. A real value is stored × scale − offset.
// Results are clamped to the element range of the receiving type.

#include "image/ImageCodes.h"

#include <cstddef>
#include <cstdint>

namespace util {

// The stored values of one image: rows of stride elements, samples ×
// width of them used.
template<typename T>
struct SampleRows {
    T* data = nullptr;
    int width = 0;
    int height = 0;
    int samples = 1;
    std::ptrdiff_t stride = 0;
    double scale = 1;
    double offset = 0;
};

// Folds other into target at column shift: Average (count × target +
// other) / (count + 1), Maximum the larger, Minimum the smaller; other modes
// change nothing.
// Stored values are combined when the two images share scale and offset
// (8-bit images always), else real values, stored back in the target's
// units. False when the geometries differ.
template<typename T>
bool accumulateRows(const SampleRows<T>& target, const SampleRows<const T>& other, int count, AccumulateMode mode,
                    int shift);

// The log-linear value at parameter t of two acquisitions a (at ta) and b
// (at tb), zero where limit > 0 and the rate × 1000 lies above −limit,
// stored in a's units into target. False when the geometries differ or ta
// equals tb (no rate exists).
template<typename T>
bool synthesizeRows(const SampleRows<T>& target, const SampleRows<const T>& a, const SampleRows<const T>& b,
                    double ta, double tb, double t, double limit);

// Rows of 16-bit elements, signed or unsigned as told, in the layout of the
// target they are read for; a real value is element × scale − offset.
struct WordValues {
    const void* data = nullptr;
    bool isSigned = false;
    double scale = 1;
    double offset = 0;
};

// (real(a) − real(b)) / (2 real(a)) in hundredths of a percent (0 where
// real(a) ≤ 0).
bool fatFractionRows(const SampleRows<std::int16_t>& target, const WordValues& a, const WordValues& b);

// Every pixel's mean real value × numerator / denominator, a percentage
// 0..100 in units of 2^bitsStored / 100, at most 2^bitsStored − 1 and the
// element range; slope receives the new rescale slope. False for a zero or
// non-finite ratio or bitsStored outside 1..16.
template<typename T>
bool percentRows(const SampleRows<T>& target, int bitsStored, double numerator, double denominator, double& slope);

} // namespace util
