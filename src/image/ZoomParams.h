#pragma once

// The arguments of the zoom routines: the source block, the window of the
// zoomed image written, and how it is resampled.

namespace util {

// Resampling modes. Any value other than those named is bicubic.
enum class Interpolation : int {
    AreaAverage = 0,
    Nearest = 1,
    Bilinear = 2,
    BilinearAlternate = 3, // the same as Bilinear
    Bicubic = 4,
    Fitted = 5,            // an image centred in a view, with a sub-mode
};

// The arguments of the fitted variant. With the defaults (no view, no image
// size) the variant is its sub-mode over a background fill.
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

// Row-major samples: stride elements from one row to the next, a pixel is
// channels consecutive samples.
template<typename T>
struct SampleBlock {
    T* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int channels = 1;
};

// The window of width × height pixels at (offsetX, offsetY) of the zoomed
// image, written to rows stride elements apart.
template<typename T>
struct ZoomWindow {
    T* data = nullptr;
    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
};

struct ZoomSettings {
    double zoom = 1;
    Interpolation mode = Interpolation::AreaAverage;
    // Bicubic neighbours outside the image take the highest value of the
    // range instead of the lowest.
    bool borderHigh = false;
    ZoomFit fit{};
};

// Where resample places the zoomed image: a target of width × height
// pixels, the image centred and moved by (panX, panY).
struct ZoomPlacement {
    int width = 0;
    int height = 0;
    double zoom = 1;
    double panX = 0;
    double panY = 0;
    Interpolation mode = Interpolation::AreaAverage;
};

} // namespace util
