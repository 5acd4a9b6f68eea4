#pragma once

// A plane in patient space: an origin (for an image plane the position of
// its first pixel), two in-plane axes u (rows) and v (columns) and the
// normal n. The axes are used as given; callers pass unit vectors where they
// need distances in millimetres. Plane coordinates of a point p are
// ((p - origin) . u, (p - origin) . v).

#include "util/dPoint.h"

class dPain {
public:
    dPain() = default;
    dPain(const dPain&) = default;
    dPain& operator=(const dPain&) = default;
    dPain(const dPoint& origin, const dPoint& u, const dPoint& v, const dPoint& n);
    // The normal is v turned by 270 degrees about u (u x v for orthonormal
    // axes).
    dPain(const dPoint& origin, const dPoint& u, const dPoint& v);
    virtual ~dPain() = default;

    void assign(const dPain& other) { *this = other; }
    // True when any member changed.
    bool set(const dPoint& origin, const dPoint& u, const dPoint& v, const dPoint& n);
    bool set(const dPoint& origin, const dPoint& u, const dPoint& v);
    bool setOrigin(const dPoint& p) { return origin.set(p.x, p.y, p.z); }
    bool setU(const dPoint& p) { return u.set(p.x, p.y, p.z); }
    bool setV(const dPoint& p) { return v.set(p.x, p.y, p.z); }
    bool setNormal(const dPoint& p) { return n.set(p.x, p.y, p.z); }
    void clear() { *this = dPain(); }

    // Every component below the smallest normal double in magnitude.
    bool isZero() const;
    bool isEqual(const dPain& other) const;
    bool isNotEqual(const dPain& other) const { return !isEqual(other); }
    bool containsPoint(const dPoint& p) const;

    void toPlaneCoords(const dPoint& p, double& s, double& t) const;
    dPoint pointAt(double s, double t) const;
    void moveAlongNormal(double d);
    void subtractFromOrigin(const dPoint& vector);
    void multiplyOrigin(double f);
    void divideOrigin(double f);

    // The line where the other plane cuts this one: the direction and a
    // point of it in this plane's axes; false (outputs untouched) for
    // parallel planes.
    bool intersectPlane(dPoint& point, dPoint& direction, const dPain& other) const;
    // The point where the segment p1-p2 meets the plane; false when both
    // ends lie strictly on one side.
    bool intersectSegment(dPoint& point, const dPoint& p1, const dPoint& p2) const;
    // Origin 0 and the rows of the inverse of the axis matrix (rows u, v, n).
    dPain inverted() const;

    // Re-orientations that keep the plane coordinates of p.
    void setAxesKeepingPoint(const dPoint& p, const dPoint& newU, const dPoint& newV, const dPoint& newN);
    void rotateAboutAxisAtPoint(const dPoint& p, const dPoint& axis, double degrees);
    // v and n about u by a, then u and n about the new v by b, then u and v
    // about the new n by c (degrees; a zero angle turns nothing).
    void rotateAroundPoint(const dPoint& p, double a, double b, double c);

    dPoint origin;
    dPoint u;
    dPoint v;
    dPoint n;

private:
    // Steps 1 and 3 of the re-orientations around a changer of the axes.
    template<typename Change>
    void keepingPoint(const dPoint& p, Change change);
};
