#include "util/dPain.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kTiny = DBL_MIN;
constexpr double kEpsilon = DBL_EPSILON;

bool near(const dPoint& a, const dPoint& b)
{
    return std::fabs(a.x - b.x) < kTiny && std::fabs(a.y - b.y) < kTiny && std::fabs(a.z - b.z) < kTiny;
}

dPoint add(const dPoint& a, const dPoint& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

dPoint scaled(const dPoint& a, double f)
{
    return {a.x * f, a.y * f, a.z * f};
}

dPoint normalOf(const dPoint& u, const dPoint& v)
{
    dPoint n = v;
    return n.rotateAroundAxis(270.0, u);
}

} // namespace

dPain::dPain(const dPoint& o, const dPoint& pu, const dPoint& pv, const dPoint& pn) : origin(o), u(pu), v(pv), n(pn) {}

dPain::dPain(const dPoint& o, const dPoint& pu, const dPoint& pv) : origin(o), u(pu), v(pv), n(normalOf(pu, pv)) {}

bool dPain::set(const dPoint& o, const dPoint& pu, const dPoint& pv, const dPoint& pn)
{
    bool changed = setOrigin(o);
    changed |= setU(pu);
    changed |= setV(pv);
    changed |= setNormal(pn);
    return changed;
}

bool dPain::set(const dPoint& o, const dPoint& pu, const dPoint& pv)
{
    return set(o, pu, pv, normalOf(pu, pv));
}

bool dPain::isZero() const
{
    return isEqual(dPain());
}

bool dPain::isEqual(const dPain& other) const
{
    return near(origin, other.origin) && near(u, other.u) && near(v, other.v) && near(n, other.n);
}

bool dPain::containsPoint(const dPoint& p) const
{
    return std::fabs(p.minus(origin).dot(n)) < kEpsilon;
}

void dPain::toPlaneCoords(const dPoint& p, double& s, double& t) const
{
    const dPoint d = p.minus(origin);
    s = d.dot(u);
    t = d.dot(v);
}

dPoint dPain::pointAt(double s, double t) const
{
    return add(origin, add(scaled(u, s), scaled(v, t)));
}

void dPain::moveAlongNormal(double d)
{
    origin = add(origin, scaled(n, d));
}

void dPain::subtractFromOrigin(const dPoint& vector)
{
    origin = origin.minus(vector);
}

void dPain::multiplyOrigin(double f)
{
    origin = scaled(origin, f);
}

void dPain::divideOrigin(double f)
{
    origin = dPoint(origin.x / f, origin.y / f, origin.z / f);
}

bool dPain::intersectPlane(dPoint& point, dPoint& direction, const dPain& other) const
{
    const dPoint& n1 = n;
    const dPoint& n2 = other.n;
    const dPoint d = n2.cross(n1);
    if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 0.01)
        return false;
    const double d1 = -origin.dot(n1);
    const double d2 = -other.origin.dot(n2);
    dPoint x;
    if (std::fabs(d.x) > std::fabs(d.y) && std::fabs(d.x) > std::fabs(d.z))
        x = dPoint(0, (d1 * n2.z - d2 * n1.z) / d.x, (d2 * n1.y - d1 * n2.y) / d.x);
    else if (std::fabs(d.y) >= std::fabs(d.x) && std::fabs(d.y) > std::fabs(d.z))
        x = dPoint((d2 * n1.z - d1 * n2.z) / d.y, 0, (d1 * n2.x - d2 * n1.x) / d.y);
    else
        x = dPoint((d1 * n2.y - d2 * n1.y) / d.z, (d2 * n1.x - d1 * n2.x) / d.z, 0);
    direction = dPoint(d.dot(u), d.dot(v), d.dot(n));
    const dPoint q = x.minus(origin);
    point = dPoint(q.dot(u), q.dot(v), q.dot(n));
    return true;
}

bool dPain::intersectSegment(dPoint& point, const dPoint& p1, const dPoint& p2) const
{
    const double d1 = n.dot(origin.minus(p1));
    const double d2 = n.dot(origin.minus(p2));
    if ((d1 <= -kEpsilon && d2 <= -kEpsilon) || (d1 >= kEpsilon && d2 >= kEpsilon))
        return false;
    const double f = std::fabs(d2 - d1) < kEpsilon ? 0.0 : std::fabs(d1 / (d2 - d1));
    point = add(p1, scaled(p2.minus(p1), f));
    return true;
}

dPain dPain::inverted() const
{
    // adj(M) / det with the rows of M being u, v and n: the columns of the
    // inverse are v x n, n x u and u x v.
    const dPoint c0 = v.cross(n);
    const dPoint c1 = n.cross(u);
    const dPoint c2 = u.cross(v);
    const double det = u.dot(c0);
    dPain r;
    r.u = dPoint(c0.x / det, c1.x / det, c2.x / det);
    r.v = dPoint(c0.y / det, c1.y / det, c2.y / det);
    r.n = dPoint(c0.z / det, c1.z / det, c2.z / det);
    return r;
}

template<typename Change>
void dPain::keepingPoint(const dPoint& p, Change change)
{
    double s = 0, t = 0;
    toPlaneCoords(p, s, t);
    origin = pointAt(s, t);
    change();
    origin = origin.minus(add(scaled(u, s), scaled(v, t)));
}

void dPain::setAxesKeepingPoint(const dPoint& p, const dPoint& newU, const dPoint& newV, const dPoint& newN)
{
    keepingPoint(p, [&] {
        u = newU;
        v = newV;
        n = newN;
    });
}

void dPain::rotateAboutAxisAtPoint(const dPoint& p, const dPoint& axis, double degrees)
{
    if (degrees == 0)
        return;
    keepingPoint(p, [&] {
        u.rotateAroundAxis(degrees, axis);
        v.rotateAroundAxis(degrees, axis);
        n.rotateAroundAxis(degrees, axis);
    });
}

void dPain::rotateAroundPoint(const dPoint& p, double a, double b, double c)
{
    keepingPoint(p, [&] {
        if (a != 0) {
            const dPoint axis = u;
            v.rotateAroundAxis(a, axis);
            n.rotateAroundAxis(a, axis);
        }
        if (b != 0) {
            const dPoint axis = v;
            u.rotateAroundAxis(b, axis);
            n.rotateAroundAxis(b, axis);
        }
        if (c != 0) {
            const dPoint axis = n;
            u.rotateAroundAxis(c, axis);
            v.rotateAroundAxis(c, axis);
        }
    });
}
