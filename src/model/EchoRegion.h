#pragma once

// One calibrated ultrasound region of an image (an item of Sequence of
// Ultrasound Regions, or a manual calibration): what one pixel stands for
// inside its rectangle.

#include <cstdint>

struct EchoRegion {
    double lengthX = 0;     // centimetres per pixel along x (0 unknown)
    double lengthY = 0;     // centimetres per pixel along y
    double timeDelta = 0;   // seconds per pixel
    double speedDelta = 0;  // centimetres per second per pixel
    // Region Spatial Format; for a manual calibration its kind (1, 2, 3).
    std::int32_t spatialFormat = 0;
    // The rectangle in image pixels; the right and bottom edges lie outside.
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;

    bool contains(int x, int y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
    // The values that prefill the calibration dialog: kind 2 the length
    // (flag) or the time, kind 3 the speed (flag) or the time; nothing for
    // other kinds.
    void getCalibrationValue(double& a, double& b, double& c, int kind, bool flag) const
    {
        (void)b, (void)c;
        if (kind == 2)
            a = flag ? lengthX : timeDelta;
        else if (kind == 3)
            a = flag ? speedDelta : timeDelta;
    }
};
