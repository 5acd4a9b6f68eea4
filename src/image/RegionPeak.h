#pragma once

// How a value collector weighs and looks for a peak: the factor of the real
// values (the image's own value factor when empty) and the circle whose mean
// is the peak.

#include <optional>

struct RegionPeak {
    // 0 no peak; 1 the circle mean at the largest value; 2 the largest
    // circle mean about any pixel of the region.
    int kind = 0;
    int radius = 0;
    int diameter = 0;
    std::optional<double> factor{};
};
