#pragma once

// The overlay drawing's view of an image record: its tiled frames, the
// orientation letters of its edges, spacing, display scale and
// magnification.

#include "settings/profile/OverlayImageView.h"

#include <memory>
#include <vector>

class ImageInfo;

class ImageOverlayView : public OverlayImageView {
public:
    explicit ImageOverlayView(const ImageInfo& image);
    ~ImageOverlayView() override;

    const ImageInfo& image() const { return image_; }
    int tiledFrameCount() const override;
    const OverlayImageView* tiledFrame(int index) const override;
    int tilingMode() const override;
    bool hasQuadrantMarks() const override;
    std::string quadrantLabels(int quadrant) const override;
    int orientationLabel(int edge) const override;
    double pixelSpacingX() const override;
    double pixelSpacingY() const override;
    double displayScale() const override;
    double magnificationFactor() const override;

private:
    const ImageInfo& image_;
    std::vector<std::unique_ptr<ImageOverlayView>> frames_;
};
