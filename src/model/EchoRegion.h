#pragma once

// One calibrated ultrasound region of an image (Sequence of Ultrasound
// Regions): its bounds in pixels, spatial format, units and physical deltas.

#include <cstdint>

struct EchoRegion {
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t spatialFormat = 0;
    std::int32_t dataType = 0;
    std::int32_t unitsX = 0;
    std::int32_t unitsY = 0;
    double deltaX = 0;
    double deltaY = 0;
};
