#pragma once

// The overlay drawing's view of an image of a stack: the image record with
// its tiled frames, made by the stack for one drawing. The stack's overlay
// text callback reads the record back from it.

#include "settings/profile/OverlayImageView.h"

#include <memory>
#include <vector>

class ImageInfo;

class StackOverlayImageView : public OverlayImageView {
public:
    explicit StackOverlayImageView(const ImageInfo& image);
    ~StackOverlayImageView() override;

    const ImageInfo& image() const { return image_; }

    int tiledFrameCount() const override;
    const OverlayImageView* tiledFrame(int index) const override;
    int tilingMode() const override;
    bool hasQuadrantMarks() const override { return false; }
    std::string quadrantLabels(int) const override { return {}; }
    int orientationLabel(int edge) const override;
    double pixelSpacingX() const override;
    double pixelSpacingY() const override;
    double displayScale() const override;
    double magnificationFactor() const override;

private:
    const ImageInfo& image_;
    std::vector<std::unique_ptr<StackOverlayImageView>> frames_;
};
