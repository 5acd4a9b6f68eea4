#pragma once

// Resampling of blocks of samples at a zoom factor: 8-bit, signed and
// unsigned 16-bit samples and 12-bit renderings (unsigned 0..4095), one or
// more samples per pixel.
//
// A block is row-major, `stride` elements from one row to the next; a pixel
// is `channels` consecutive samples. The destination is the window of width
// × height pixels at (offsetX, offsetY) of the zoomed image; its pixel (x, y)
// takes the source position ((x + offsetX) / zoom, (y + offsetY) / zoom),
// without a half-pixel shift.
//
// Modes (Interpolation): area average, nearest neighbour, bilinear, the
// fitted variant (an image centred in a view, with a sub-mode), bicubic for
// Bicubic and any other value. A zoom of exactly 1 copies the window unchanged whatever the mode.
// Nearest neighbour and bilinear need a source of at least 2 × 2 pixels and
// write nothing otherwise. Area average and bicubic clamp to the range of
// the sample type: -32766..32767 signed, 0..65535 unsigned, 0..4095 for
// 12-bit, 0..255 for bytes. Positions, spans and weights are computed in
// single precision (the bicubic position in double) so that results are the
// same on every machine.
//
// Large blocks are split into bands of rows run on all cores; a warm call
// allocates nothing.

#include "image/ZoomParams.h"

#include <cstdint>

namespace util {

class NamedBuffer;

template<typename T>
using Source = SampleBlock<const T>;

// The dispatchers; the source's channels are those of the destination.
void zoom16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination,
            const ZoomSettings& settings);
void zoom16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
             const ZoomSettings& settings);
void zoom12(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
            const ZoomSettings& settings);
// False, writing nothing, for a missing block, a zoom that is not a positive
// number or an empty size.
bool zoom8(const Source<std::uint8_t>& source, const ZoomWindow<std::uint8_t>& destination,
           const ZoomSettings& settings);

// The single modes (zoom other than 1). The area average of the unsigned
// form clamps to 0..highest.
void zoomAreaAverage16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination, float zoom);
void zoomAreaAverage16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                        float zoom, int highest = 65535);
void zoomBilinear16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination, float zoom);
void zoomBilinear16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination, float zoom);
void zoomFitted16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination, double zoom,
                  bool borderHigh, const ZoomFit& fit);
void zoomFitted16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination, double zoom,
                   bool borderHigh, const ZoomFit& fit);
void zoomFitted12(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination, double zoom,
                  bool borderHigh, const ZoomFit& fit);

// Centres the source zoomed by placement.zoom in a target of placement's
// width × height pixels, moved by its pan, and fills the rest with the
// background (0, or -32766 for signed samples). target is sized to height ×
// width × channels samples, rows without padding; origin, when given,
// receives the zoomed image's top-left corner (two ints). False, leaving
// target alone, when the zoomed image misses the target.
bool resample8(const Source<std::uint8_t>& source, NamedBuffer* target, const ZoomPlacement& placement,
               int* origin = nullptr);
bool resample16(const Source<std::int16_t>& source, NamedBuffer* target, const ZoomPlacement& placement,
                int* origin = nullptr);
bool resample16u(const Source<std::uint16_t>& source, NamedBuffer* target, const ZoomPlacement& placement,
                 int* origin = nullptr);

// Copies a block (rows of width × channels samples, its stride ignored) into
// a destination (rows of width × channels samples, the block's channels) at
// (x, y) and fills every other destination sample with the background.
// Nothing happens unless the block lies inside the destination.
void placeBlock8(const Source<std::uint8_t>& block, const SampleBlock<std::uint8_t>& destination, int x, int y);
void placeBlock16(const Source<std::int16_t>& block, const SampleBlock<std::int16_t>& destination, int x, int y);
void placeBlock16u(const Source<std::uint16_t>& block, const SampleBlock<std::uint16_t>& destination, int x, int y);

} // namespace util
