#pragma once

// The pixel-map point of a stack: where the pixel-value map of the analysis
// window is centred, in image coordinates, and the image it was set on.

#include "util/WinTypes.h"

class ImageInfo;

class AntPixelMap {
public:
    void setPoint(const ImageInfo* image, POINT point, bool onSecondImage)
    {
        image_ = image;
        point_ = point;
        onSecondImage_ = onSecondImage;
        set_ = true;
    }
    bool isSet() const { return set_; }
    POINT getPoint() const { return point_; }
    const ImageInfo* getImage() const { return image_; }
    bool isOnSecondImage() const { return onSecondImage_; }

private:
    const ImageInfo* image_ = nullptr;
    POINT point_{};
    bool onSecondImage_ = false;
    bool set_ = false;
};
