#include "model/document/StackOverlayImageView.h"

#include "model/ImageInfo.h"

StackOverlayImageView::StackOverlayImageView(const ImageInfo& image) : image_(image)
{
    for (const ImageInfo* frame : image.getTiledFrames())
        if (frame && frame != &image)
            frames_.push_back(std::make_unique<StackOverlayImageView>(*frame));
}

StackOverlayImageView::~StackOverlayImageView() = default;

int StackOverlayImageView::tiledFrameCount() const
{
    return static_cast<int>(frames_.size());
}

const OverlayImageView* StackOverlayImageView::tiledFrame(int index) const
{
    return index >= 0 && index < tiledFrameCount() ? frames_[static_cast<std::size_t>(index)].get() : nullptr;
}

int StackOverlayImageView::tilingMode() const
{
    return image_.getTilingMode();
}

int StackOverlayImageView::orientationLabel(int edge) const
{
    return image_.getEdgeCode(edge, true);
}

double StackOverlayImageView::pixelSpacingX() const
{
    return image_.getPixelSpacingX(false);
}

double StackOverlayImageView::pixelSpacingY() const
{
    return image_.getPixelSpacingY(false);
}

double StackOverlayImageView::displayScale() const
{
    return image_.getDisplayScale(0);
}

double StackOverlayImageView::magnificationFactor() const
{
    return image_.getMagnificationFactor();
}
