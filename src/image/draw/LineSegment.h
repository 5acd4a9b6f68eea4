#pragma once

// A line segment of integer end points and the geometry that arrows, callouts
// and measurements are built from. The four ints have the layout of a RECT
// (start x, start y, end x, end y), so a rectangle converts either way.

#include "util/WinTypes.h"

#include <QPoint>

#include <utility>

class LineSegment {
public:
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    LineSegment() = default;
    LineSegment(int startX, int startY, int endX, int endY) : x1(startX), y1(startY), x2(endX), y2(endY) {}
    LineSegment(QPoint start, QPoint end) : x1(start.x()), y1(start.y()), x2(end.x()), y2(end.y()) {}
    explicit LineSegment(const RECT& r) : x1(r.left), y1(r.top), x2(r.right), y2(r.bottom) {}
    RECT toRect() const { return RECT{x1, y1, x2, y2}; }

    QPoint start() const { return {x1, y1}; }
    QPoint end() const { return {x2, y2}; }
    bool isPoint() const { return x1 == x2 && y1 == y2; }
    void setPoints(QPoint start, QPoint end);

    // The length in pixels; with both spacings above 0 the length in their
    // unit (spacingX per column, spacingY per row).
    double length(double spacingX = 0, double spacingY = 0) const;

    // From the same start in the same direction with the given length; the end
    // offsets are rounded half away from zero. A point stays a point.
    LineSegment withLength(double newLength) const;

    // The two wing points of an arrow head pivoting at the start (atStart) or
    // at the end: the base lies length pixels from the pivot along the
    // segment (offsets truncated), wing 1 is the base rotated by +angle about
    // the pivot, wing 2 by -angle (coordinates truncated). A segment shorter
    // than 1e-6 answers its own two end points.
    std::pair<QPoint, QPoint> arrowWings(bool atStart, int length, int angleDegrees) const;

    // Moved sideways by distance (each offset truncated); otherSide moves it
    // the other way. A segment without length stays where it is.
    LineSegment offsetPerpendicular(double distance, bool otherSide) const;

    // Where the two infinite lines meet (rounded half away from zero); false
    // when this segment has no length or the lines are parallel.
    bool lineIntersection(const LineSegment& other, QPoint& out) const;

    // Where the lines meet, as this start + trunc(t * (end - start)); the flags
    // tell whether the crossing lies outside either segment, and the nearest
    // end of that segment. False (outputs untouched) for parallel lines.
    bool intersect(const LineSegment& other, QPoint& out, bool& beyondThis, QPoint& nearestThisEnd,
                   bool& beyondOther, QPoint& nearestOtherEnd) const;

    // Cuts the segment at the rectangle's sides (left, top, right, bottom in
    // turn), moving the point outside each crossed side onto it. True when
    // both points lie inside or at least one side was crossed.
    bool clipToRect(const RECT& rect);

    // The two base points of a wedge at p, width apart across the segment's
    // direction (offsets truncated); both (0, 0) for a segment without length.
    std::pair<QPoint, QPoint> wedgeBase(QPoint p, int width) const;

    // atan2 of the direction; exactly +-pi/2 for vertical segments.
    double directionRadians() const;

    friend bool operator==(const LineSegment&, const LineSegment&) = default;
};
