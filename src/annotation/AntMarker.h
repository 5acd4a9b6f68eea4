#pragma once

// A marker placed on an image from the magnifier: a point, or a density
// read-out that shows the pixel value taken where it was placed. Its place
// is in image pixels; it is drawn at the draw context's scale.

#include "annotation/AntObject.h"
#include "util/WinTypes.h"

#include <string>

class AntMarker : public AntObject {
public:
    static constexpr const char* kTypeName = "marker";
    // Draw types: 0 plain, 1 shadowed, 2 outlined.
    AntMarker(double x, double y, bool density, std::string valueText, COLORREF colour, int drawType, int fontSize);

    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntMarker>(*this); }
    void draw(const AntDrawContext& context) const override;

    double getX() const { return x_ + getMovedX(); }
    double getY() const { return y_ + getMovedY(); }
    bool isDensity() const { return density_; }
    const std::string& getValueText() const { return valueText_; }
    COLORREF getColour() const { return colour_; }

private:
    double x_;
    double y_;
    bool density_;
    std::string valueText_;
    COLORREF colour_;
    int drawType_;
    int fontSize_;
};
