#pragma once

// A region of interest in image coordinates: a rectangle, an ellipse or a
// closed polygon, optionally rotated about a centre point (degrees, clockwise
// on screen with y pointing down). The region is rasterised row by row by a
// scanline rule: a pixel belongs to it when its integer point (x, y) lies
// inside by the even-odd rule, where points on a left or top edge are inside
// and points on a right or bottom edge outside. So the rectangle
// (0, 0, 4, 3) holds exactly the pixels 0..3 × 0..2, and a self-intersecting
// polygon leaves out the areas it encloses twice.
//
// A build that fails keeps the previous region. The object is meant for one
// thread (contains() keeps the spans of the last row it was asked about).

#include "util/WinTypes.h"

#include <functional>
#include <utility>
#include <vector>

class RegionUtil {
public:
    // Coordinates beyond this magnitude (or not finite) make a build fail.
    static constexpr double kCoordinateLimit = 1 << 28;

    RegionUtil() = default;
    virtual ~RegionUtil();

    bool addRect(const RECT& rect, int angle, const POINT& centre);
    // The ellipse inscribed in the rectangle.
    bool addEllipse(const RECT& rect, int angle, const POINT& centre);
    // The closed polygon through the points in order; at least 3 points.
    bool addPolygon(const std::vector<POINT>& points, int angle, const POINT& centre);

    // Two corners.
    bool setRect(double left, double top, double right, double bottom, double angle, const double centre[2]);
    // A corner and a size.
    bool setEllipse(double x, double y, double width, double height, double angle, const double centre[2]);
    bool setPolygon(const std::vector<std::pair<double, double>>& points, double angle, const double centre[2]);

    bool hasRegion() const { return kind_ != Kind::None; }
    // The smallest whole-pixel rectangle (right and bottom exclusive) that
    // holds every point contains() accepts; {0, 0, 0, 0} without a region or
    // for a shape without extent.
    RECT* getBounds(RECT* out) const;
    // getBounds, then left raised to minX, top to minY, right lowered to
    // maxX and bottom to maxY.
    RECT* getClippedBounds(RECT* out, int minX, int minY, int maxX, int maxY) const;
    bool contains(double x, double y) const;

    // The pixels of row y in the region as sorted, disjoint half-open column
    // runs [first, second).
    void getRowSpans(int y, std::vector<std::pair<int, int>>& spans) const;
    // Calls visit(y, x1, x2) for every run [x1, x2) of region pixels inside
    // the clip rectangle (right and bottom exclusive), row by row.
    void forEachSpan(const RECT& clip, const std::function<void(int y, int x1, int x2)>& visit) const;

private:
    enum class Kind { None, Polygon, Ellipse };
    struct Point {
        double x;
        double y;
    };

    // Sorted x positions where the row at height y crosses the outline; the
    // points between crossing 2k and 2k + 1 (first included) are inside.
    void getCrossings(double y, std::vector<double>& xs) const;
    bool buildPolygon(std::vector<Point> points, double angle, const double centre[2]);

    Kind kind_ = Kind::None;
    std::vector<Point> polygon_;
    // Ellipse: centre, semi-axes along the rotated axes, and the rotation.
    double ex_ = 0, ey_ = 0, ea_ = 0, eb_ = 0, cos_ = 1, sin_ = 0;
    bool rotated_ = false;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;

    mutable int cachedRow_ = 0;
    mutable bool cacheValid_ = false;
    mutable std::vector<std::pair<int, int>> cachedSpans_;
    mutable std::vector<double> scratch_;
};
