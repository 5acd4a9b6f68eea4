#pragma once

// What the MPR annotation shapes and the oblique-capture image hand their
// drawing routines for one drawing call: the window and area drawn into,
// the plane the view shows, the scale and origin that map plane
// coordinates to window pixels, and the conversions between window
// pixels, plane coordinates and 3-D points. Made empty, filled by the
// caller, never kept.

#include "util/dPain.h"
#include "util/dPoint.h"

#include <cstdint>
#include <utility>

class QFont;

struct MPRDrawContext {
    struct Rect {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    void* window = nullptr;
    // The caller's own reference for its drawing routines; the conversions
    // do not read it.
    std::uint32_t source = 0;
    dPain plane;
    // The drawing area in window pixels.
    Rect rect;
    // Window pixels per plane unit.
    double scale = 0;
    // The window pixel at which plane coordinate (0, 0) lies.
    std::int32_t originX = 0, originY = 0;
    const QFont* font = nullptr;
    // The low byte is a flag the shape drawing passes on from its caller.
    std::uint32_t drawFlag = 0;
    // Bits 0 and 1, set by the oblique-capture image.
    std::uint32_t options = 0;

    // Plane coordinates to window pixels: u * scale + originX, v * scale +
    // originY.
    std::pair<double, double> planeToWindow(std::int32_t u, std::int32_t v) const
    {
        return planeToWindow(static_cast<double>(u), static_cast<double>(v));
    }
    std::pair<double, double> planeToWindow(double u, double v) const
    {
        return {u * scale + originX, v * scale + originY};
    }
    // The plane coordinates (u, v) of a point.
    std::pair<double, double> toPlaneCoords(const dPoint& point) const
    {
        double u = 0, v = 0;
        plane.toPlaneCoords(point, u, v);
        return {u, v};
    }
    // The point of the plane at plane coordinates (u, v).
    dPoint pointAt(double u, double v) const { return plane.pointAt(u, v); }
};

// The companion record of one drawing call; what its fields mean belongs
// to the MPR drawing routines that fill it.
struct MPRDrawParam {
    std::int32_t kind = 0;  // 0 or 1
    std::uint32_t reference = 0;
    double value = 0;
    dPoint point;
};
