#pragma once

// What a measurement on an image needs of the image fused over it: the
// fused image and the display scale at which it lies over the image, with
// the fusion placement's offsets. Filled by the image's stack; a scale of 0
// means no fused image to measure on.

class FusionParameter;
class ImageInfo;

struct MeasureFusionImageContext {
    ImageInfo* fusionImage = nullptr;
    double scale = 0;
    int offsetX = 0;
    int offsetY = 0;

    // From the image, its fused image and the fusion parameters: the fused
    // image's scale is the placement's scale (the base's display scale)
    // times the ratio of the two pixel spacings. False (and the context emptied) when the fused image
    // has no pixels or either image lacks a pixel spacing.
    bool fill(const ImageInfo& image, ImageInfo& fused, const FusionParameter& parameter);
};
