#pragma once

// Geometric operations on rows of stored samples (sample s of pixel (x, y)
// at y × stride + x × samples + s): quarter-turn rotations with a mirror,
// copies out in another geometry, stretching to square pixels and cropping.
// Angles are whole degrees clockwise on screen; only 0, 90, 180 and 270 act;
// the mirror mirrors left to right after the rotation. The pixel image
// classes call these on their buffers and then rebuild whatever else they
// hold in the old geometry.

#include "image/ZoomParams.h"
#include "util/WinTypes.h"

#include <cstddef>
#include <vector>

namespace util {

// The largest ratio of the two pixel sides that stretching to square pixels
// takes; beyond it the aspect is not a plausible pixel geometry.
constexpr double kMaxAspectRatio = 16.0;

// Row length in elements of an image: samples × width rounded up to 4.
int paddedStride(int width, int samples);

// Where source pixel (row r, column c) of a W × H area lands: destination
// row and column, for the four angles with and without mirror.
void rotatedPosition(int angle, bool mirror, int width, int height, int r, int c, int& row, int& column);
bool isQuarterTurn(int angle);

// An image in padded rows: width × height pixels of samples each, rows
// paddedStride(width, samples) elements apart.
struct PaddedLayout {
    int width = 0;
    int height = 0;
    int samples = 1;
};

// A quarter turn: angle degrees clockwise, then the mirror.
struct QuarterTurn {
    int angle = 0;
    bool mirror = false;
};

// The rows an operation makes and the size of the image they hold.
template<typename T>
struct PixelRows {
    std::vector<T> samples;
    int width = 0;
    int height = 0;
};

// The area (or, for an empty axis of rect or a null rect, the whole axis)
// of the source turned into out, packed rows, each pixel's samples in
// reverse order, every element bitwise inverted with invert. out receives
// samples × destination width × height elements and the destination size.
// Angles other than the four give the unrotated copy.
template<typename T>
void copyRotated(const SampleBlock<const T>& source, const RECT* rect, QuarterTurn turn, bool invert, PixelRows<T>& out);

// The image turned, with padded rows, samples in order. False (out
// untouched) for an angle other than the four.
template<typename T>
bool rotatePixels(const T* source, PaddedLayout layout, QuarterTurn turn, PixelRows<T>& out);

// Stretches one axis by horizontalSize / verticalSize with linear
// interpolation (columns when it is above 1, else rows). False, out
// untouched, when a size is not positive, they are equal, their ratio
// exceeds kMaxAspectRatio or the result would be too large.
template<typename T>
bool stretchPixels(const T* source, PaddedLayout layout, double horizontalSize, double verticalSize,
                   PixelRows<T>& out);

// Cuts the margins (left, top, right, bottom) off, moving rows to the front
// of the same block; the new rows are padded for the new width. False,
// nothing moved, when a margin is negative or nothing would remain.
template<typename T>
bool cropPixels(T* data, PaddedLayout layout, const RECT& margins, int& outWidth, int& outHeight);

} // namespace util
