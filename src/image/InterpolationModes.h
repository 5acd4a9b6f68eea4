#pragma once

// The program's interpolation index (the settings' numbering, 0 to 8) to the
// interpolation mode of the drawing layer: 0 invalid (-1), 1 default (0),
// 2 low quality, 3 high quality, 4 bilinear, 5 bicubic, 6 nearest
// neighbour (5), 7 high-quality bilinear, 8 high-quality bicubic (7).

#include <map>

namespace DrawUtil {

inline constexpr int kInterpolationInvalid = -1;
inline constexpr int kInterpolationDefault = 0;
inline constexpr int kInterpolationNearestNeighbour = 5;

// The process-wide map, built on first use with its nine pairs.
std::map<int, int>& interpolationModes();
// The mode of an index; an index the map does not hold is added with the
// default mode (0) and gives it.
int interpolationMode(int index);

} // namespace DrawUtil
