#pragma once

// How a view shows an image, and how the drawing of it is rendered: the
// arguments of VMkImage::draw and of the visible-area computation.

#include "image/ZoomParams.h"
#include "image/codec/PixelFormat.h"
#include "util/WinTypes.h"

namespace util {
class NamedBuffer;
}

struct ViewTransform {
    double zoom = 1;
    // Clockwise degrees (0, 90, 180, 270) about centre, then mirrored.
    int rotation = 0;
    bool mirror = false;
    // The view's scroll position.
    POINT origin{};
    // The part of the view to paint.
    RECT clip{};
    ImageSize viewSize{};
    POINT centre{};
};

struct DrawOptions {
    // Receives the bits when there is no painter; a buffer of the drawing's
    // own when null.
    util::NamedBuffer* target = nullptr;
    // Room for a full-size rendering; a buffer of the drawing's own when null.
    util::NamedBuffer* scratch = nullptr;
    util::Interpolation interpolation = util::Interpolation::Nearest;
    // The largest scaled copy kept (-1 for no limit).
    long long byteLimit = -1;
    util::ZoomFit fit{};
};
