#pragma once

// The orientation figure of an oblique view drawn on a volume window's pane:
// the plane it shows and the height it takes at the pane's bottom. This
// edition's figure draws nothing yet; the pane asks it for its height and
// hands it the plane before drawing it.

#include "util/dPain.h"

class QPainter;

class PositionerFigure {
public:
    PositionerFigure() = default;
    virtual ~PositionerFigure() = default;
    PositionerFigure(const PositionerFigure&) = delete;
    PositionerFigure& operator=(const PositionerFigure&) = delete;

    // The plane of the view (voxel coordinates turned into patient axes).
    virtual void setPlane(const dPain& plane) { plane_ = plane; }
    const dPain& getPlane() const { return plane_; }
    // The figure's height in pixels.
    virtual int getFigureHeight() const { return 0; }
    // Draws the figure with its top-left corner at (x, y).
    virtual void draw(QPainter* dc, int x, int y);

private:
    dPain plane_;
};
