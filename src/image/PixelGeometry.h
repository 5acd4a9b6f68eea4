#pragma once

// Geometric operations on rows of stored samples (sample s of pixel (x, y)
// at y × stride + x × samples + s): quarter-turn rotations with a mirror,
// copies out in another geometry, stretching to square pixels and cropping.
// Angles are whole degrees clockwise on screen; only 0, 90, 180 and 270 act;
// the mirror mirrors left to right after the rotation. The pixel image
// classes call these on their buffers and then rebuild whatever else they
// hold in the old geometry.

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

// The area (or, for an empty axis of rect or a null rect, the whole axis)
// rotated and mirrored into out, packed rows, each pixel's samples in
// reverse order, every element bitwise inverted with invert. out receives
// samples × destination width × height elements; width and height the
// destination size. Angles other than the four give the unrotated copy.
template<typename T>
void copyRotated(const T* source, int width, int height, int samples, std::ptrdiff_t stride, const RECT* rect,
                 int angle, bool mirror, bool invert, std::vector<T>& out, int& outWidth, int& outHeight);

// The image rotated and mirrored with padded rows, samples in order. False
// (out untouched) for an angle other than the four.
template<typename T>
bool rotatePixels(const T* source, int width, int height, int samples, int angle, bool mirror, std::vector<T>& out,
                  int& outWidth, int& outHeight);

// Stretches one axis by horizontalSize / verticalSize with linear
// interpolation (columns when it is above 1, else rows). False, out
// untouched, when a size is not positive, they are equal, their ratio
// exceeds kMaxAspectRatio or the result would be too large.
template<typename T>
bool stretchPixels(const T* source, int width, int height, int samples, double horizontalSize,
                   double verticalSize, std::vector<T>& out, int& outWidth, int& outHeight);

// Cuts the margins off, moving rows to the front of the same block; the new
// rows are padded for the new width. False, nothing moved, when a margin is
// negative or nothing would remain.
template<typename T>
bool cropPixels(T* data, int width, int height, int samples, int left, int top, int right, int bottom,
                int& outWidth, int& outHeight);

} // namespace util
