#pragma once

// What the overlay drawing reads of the image it draws over. The image record
// lives in a higher layer and implements this view of itself.

#include <string>

class OverlayImageView {
public:
    virtual ~OverlayImageView() = default;
    // Frames shown tiled with this one in the same pane, and how (1 side by
    // side, 2 one above the other).
    virtual int tiledFrameCount() const = 0;
    virtual const OverlayImageView* tiledFrame(int index) const = 0;
    virtual int tilingMode() const = 0;
    // Dental quadrant marks: whether any is set, and the label text of a
    // quadrant 0..3.
    virtual bool hasQuadrantMarks() const = 0;
    virtual std::string quadrantLabels(int quadrant) const = 0;
    // The orientation letter of an edge (0 top, 1 bottom, 2 left, 3 right):
    // 0 none, 1 A, 2 P, 3 R, 4 L, 5 H, 6 F.
    virtual int orientationLabel(int edge) const = 0;
    // Pixel spacing in mm without magnification, the display scale and the
    // magnification factor.
    virtual double pixelSpacingX() const = 0;
    virtual double pixelSpacingY() const = 0;
    virtual double displayScale() const = 0;
    virtual double magnificationFactor() const = 0;
};
