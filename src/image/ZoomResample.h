#pragma once

// Resampling of blocks of samples at a zoom factor: 8-bit, signed and
// unsigned 16-bit samples and 12-bit renderings (unsigned 0..4095), one or
// more samples per pixel.
//
// A block is row-major, `stride` elements from one row to the next; a pixel
// is `channels` consecutive samples. The destination block is the window of
// width × height pixels at (offsetX, offsetY) of the zoomed image; its pixel
// (x, y) takes the source position ((x + offsetX) / zoom, (y + offsetY) /
// zoom), without a half-pixel shift.
//
// Modes: 0 area average, 1 nearest neighbour, 2 and 3 bilinear, 5 the fitted
// variant (an image centred in a view, with a sub-mode), 4 and any other value
// bicubic. A zoom of exactly 1 copies the window unchanged whatever the mode.
// Nearest neighbour and bilinear need a source of at least 2 × 2 pixels and
// write nothing otherwise. Area average and bicubic clamp to the range of
// the sample type: -32766..32767 signed, 0..65535 unsigned, 0..4095 for
// 12-bit, 0..255 for bytes. Positions, spans and weights are computed in
// single precision (the bicubic position in double) so that results are the
// same on every machine.
//
// Large blocks are split into bands of rows run on all cores; a warm call
// allocates nothing.

#include <cstdint>

namespace util {

class NamedBuffer;

// The arguments of the fitted variant (mode 5). With the defaults (no view,
// no image size) the variant is its sub-mode over a background fill.
struct ZoomFit {
    double imageWidth = 0;
    double imageHeight = 0;
    // The view's width and height, or null for an empty view.
    const int* view = nullptr;
    double panX = 0;
    double panY = 0;
    int subMode = 0;
    // The fill of the uncovered samples: every bit set, else 0.
    bool fillAllBits = false;
};

// The dispatchers. borderHigh gives the bicubic neighbours outside the image
// the highest value of the range instead of the lowest.
void zoom16(const std::int16_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
            std::int16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
            int channels, int mode, bool borderHigh, const ZoomFit& fit = {});
void zoom16u(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
             std::uint16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
             int channels, int mode, bool borderHigh, const ZoomFit& fit = {});
void zoom12(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
            std::uint16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
            int channels, int mode, bool borderHigh, const ZoomFit& fit = {});
// False, writing nothing, for a missing block, a zoom that is not a positive
// number or an empty size.
bool zoom8(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
           std::uint8_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
           int channels, int mode, bool borderHigh, const ZoomFit& fit = {});

// The single modes (zoom other than 1). The area average of the unsigned
// form clamps to 0..highest.
void zoomAreaAverage16(const std::int16_t* source, int sourceWidth, int sourceHeight, int sourceStride, float zoom,
                       std::int16_t* destination, int offsetX, int offsetY, int width, int height,
                       int destinationStride, int channels);
void zoomAreaAverage16u(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride, float zoom,
                        std::uint16_t* destination, int offsetX, int offsetY, int width, int height,
                        int destinationStride, int channels, int highest = 65535);
void zoomBilinear16(const std::int16_t* source, int sourceWidth, int sourceHeight, int sourceStride, float zoom,
                    std::int16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
                    int channels);
void zoomBilinear16u(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride, float zoom,
                     std::uint16_t* destination, int offsetX, int offsetY, int width, int height,
                     int destinationStride, int channels);
void zoomFitted16(const std::int16_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
                  std::int16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
                  int channels, bool borderHigh, const ZoomFit& fit);
void zoomFitted16u(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
                   std::uint16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
                   int channels, bool borderHigh, const ZoomFit& fit);
void zoomFitted12(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride, double zoom,
                  std::uint16_t* destination, int offsetX, int offsetY, int width, int height, int destinationStride,
                  int channels, bool borderHigh, const ZoomFit& fit);

// Centres the source zoomed by zoom in a target of targetWidth ×
// targetHeight pixels, moved by (panX, panY), and fills the rest with the
// background (0, or -32766 for signed samples). target is sized to
// targetHeight × targetWidth × channels samples, rows without padding;
// origin, when given, receives the zoomed image's top-left corner (two ints).
// False, leaving target alone, when the zoomed image misses the target.
bool resample8(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride, NamedBuffer* target,
               int targetWidth, int targetHeight, double zoom, double panX, double panY, int channels, int mode,
               int* origin = nullptr);
bool resample16(const std::int16_t* source, int sourceWidth, int sourceHeight, int sourceStride, NamedBuffer* target,
                int targetWidth, int targetHeight, double zoom, double panX, double panY, int channels, int mode,
                int* origin = nullptr);
bool resample16u(const std::uint16_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                 NamedBuffer* target, int targetWidth, int targetHeight, double zoom, double panX, double panY,
                 int channels, int mode, int* origin = nullptr);

// Copies a block (rows of blockWidth × channels samples) into a destination
// (rows of destinationWidth × channels samples) at (x, y) and fills every
// other destination sample with the background. Nothing happens unless the
// block lies inside the destination.
void placeBlock8(const std::uint8_t* block, int blockWidth, int blockHeight, std::uint8_t* destination,
                 int destinationWidth, int destinationHeight, int x, int y, int channels);
void placeBlock16(const std::int16_t* block, int blockWidth, int blockHeight, std::int16_t* destination,
                  int destinationWidth, int destinationHeight, int x, int y, int channels);
void placeBlock16u(const std::uint16_t* block, int blockWidth, int blockHeight, std::uint16_t* destination,
                   int destinationWidth, int destinationHeight, int x, int y, int channels);

} // namespace util
