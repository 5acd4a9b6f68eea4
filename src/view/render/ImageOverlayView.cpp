#include "view/render/ImageOverlayView.h"

#include "model/ImageInfo.h"
#include "model/ImageParam.h"

ImageOverlayView::ImageOverlayView(const ImageInfo& image) : image_(image)
{
    for (ImageInfo* frame : image.getTiledFrames())
        if (frame)
            frames_.push_back(std::make_unique<ImageOverlayView>(*frame));
}

ImageOverlayView::~ImageOverlayView() = default;

int ImageOverlayView::tiledFrameCount() const
{
    return int(frames_.size());
}

const OverlayImageView* ImageOverlayView::tiledFrame(int index) const
{
    return index >= 0 && index < int(frames_.size()) ? frames_[std::size_t(index)].get() : nullptr;
}

int ImageOverlayView::tilingMode() const
{
    return image_.getTilingMode();
}

bool ImageOverlayView::hasQuadrantMarks() const
{
    return false;
}

std::string ImageOverlayView::quadrantLabels(int) const
{
    return {};
}

int ImageOverlayView::orientationLabel(int edge) const
{
    return image_.getEdgeCode(edge, true);
}

double ImageOverlayView::pixelSpacingX() const
{
    const ImageParam* param = image_.getImageParam();
    return param ? param->spacingX : 0;
}

double ImageOverlayView::pixelSpacingY() const
{
    const ImageParam* param = image_.getImageParam();
    return param ? param->spacingY : 0;
}

double ImageOverlayView::displayScale() const
{
    return image_.getDisplayScale(0);
}

double ImageOverlayView::magnificationFactor() const
{
    const ImageParam* param = image_.getImageParam();
    return param && param->magnification > 0 ? param->magnification : 1.0;
}
