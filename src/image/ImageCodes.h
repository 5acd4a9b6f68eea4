#pragma once

// The small vocabularies of the image operations as named codes. Each name
// keeps the number of its code, so a number from a setting or a caller
// converts with static_cast; a number no name has keeps the meaning its
// operation gives to any other value.

// Which overlay planes a rendering burns in: graphics planes (Overlay Type
// "G", type 0), region-of-interest planes ("R", type 1), or all of them
// (every value not named).
enum class OverlayMode : int {
    None = 0,
    GraphicsOnly = 1,
    RegionsOnly = 2,
    All = 3,
};

// The display filters of the volume model, each in three strengths.
enum class FilterKind : int {
    None = 0,
    MedianLight = 1,
    MedianMedium = 2,
    MedianStrong = 3,
    EdgeLight = 4,
    EdgeMedium = 5,
    EdgeStrong = 6,
    SharpenLight = 7,
    SharpenMedium = 8,
    SharpenStrong = 9,
    SmoothLight = 10,
    SmoothMedium = 11,
    SmoothStrong = 12,
};

// How accumulate folds another image in: a running average, the larger or
// the smaller value (any other value changes nothing).
enum class AccumulateMode : int {
    Average = 0,
    Maximum = 1,
    Minimum = 2,
};

// The shape of a region histogram: the rectangle, the ellipse in it, or the
// polygon through the points (two codes for the same polygon). Any other
// value builds no region.
enum class RegionKind : int {
    Rectangle = 0,
    Ellipse = 1,
    Polygon = 2,
    PolygonAlternate = 3,
};
