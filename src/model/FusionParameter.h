#pragma once

// The parameters and work buffers of an image drawn fused over another:
// blending method, rate, brightness and pattern, the colour LUT, the
// placement over the base image and the buffers the blending works in.

#include "util/NamedBuffer.h"

#include <cstdint>
#include <memory>

class ImageInfo;
class LUTData;
struct BITMAPINFO;

class FusionParameter {
public:
    // With a source: its blending values and placement; without: type 1,
    // rate and brightness 50, pattern 0, no LUT, scale 1.
    explicit FusionParameter(const FusionParameter* source = nullptr);
    virtual ~FusionParameter();
    FusionParameter(const FusionParameter&) = delete;
    FusionParameter& operator=(const FusionParameter&) = delete;

    // The blending values only (type, rate, brightness, pattern, LUT, flag).
    void assign(const FusionParameter& other);
    // The placement of the fused image over the base: the base's display
    // scale, and offsets (x, y) plus the difference of the two pans, the
    // fused one taken at the scale that matches its spacing. Returns the
    // y offset.
    int alignTo(const ImageInfo* base, const ImageInfo* fused, int x, int y);

    std::int32_t fusionType = 1;
    std::int32_t rate = 50;
    std::int32_t brightness = 50;
    std::int32_t pattern = 0;
    LUTData* colorLut = nullptr;
    bool blendFlag = false;
    bool inPlace = false;
    std::int32_t baseWidth = 0;
    std::int32_t baseHeight = 0;
    double scale = 1.0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    util::NamedBuffer baseBuffer;
    std::int32_t baseBytesPerPixel = 0;
    const void* basePalette = nullptr;
    util::NamedBuffer fusedBuffer;
    util::NamedBuffer baseBitmap;
    std::unique_ptr<BITMAPINFO> bitmapInfo;
};
