#pragma once

// Curve samples scaled into a drawing rectangle: a raw byte buffer of one of
// five element types becomes a polyline of integer points, the i-th of n
// samples at x = left + (right - left) * i / n, the value range mapped onto
// bottom (lowest) .. top (highest). A range narrower than the minimum span
// S is widened to S about its middle, so that a nearly flat curve is not
// blown up. The curve display passes S = 100 for the integer types and 10
// for float and double.
//
// The range is computed in double (a widened range may reach below 0 for
// unsigned samples or past the type's limits), samples are read from the
// buffer whatever its alignment, NaN samples are left out (no point), and a
// span S that is not positive is refused. Each function appends to points,
// sets low and high to the vertical scale used, and answers whether any
// point was appended (false for a buffer shorter than one element).

#include "util/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

bool curveToPointsShort(const void* data, std::size_t bytes, const RECT& rect, std::int16_t minSpan,
                        std::vector<POINT>& points, double& low, double& high);
bool curveToPointsUShort(const void* data, std::size_t bytes, const RECT& rect, std::uint16_t minSpan,
                         std::vector<POINT>& points, double& low, double& high);
bool curveToPointsInt(const void* data, std::size_t bytes, const RECT& rect, std::int32_t minSpan,
                      std::vector<POINT>& points, double& low, double& high);
bool curveToPointsFloat(const void* data, std::size_t bytes, const RECT& rect, float minSpan,
                        std::vector<POINT>& points, double& low, double& high);
bool curveToPointsDouble(const void* data, std::size_t bytes, const RECT& rect, double minSpan,
                         std::vector<POINT>& points, double& low, double& high);
