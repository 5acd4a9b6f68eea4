#include "util/dPoint.h"

#include <cmath>

double dPoint::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

double dPoint::distanceTo(const dPoint& other) const
{
    return minus(other).length();
}

double dPoint::distanceTo(double px, double py, double pz) const
{
    return distanceTo(dPoint(px, py, pz));
}

dPoint& dPoint::normalize()
{
    double len = length();
    if (len > 0) {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

bool dPoint::isInsideBox(int xmin, int xmax, int ymin, int ymax, int zmin, int zmax) const
{
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax && zmin <= z && z <= zmax;
}

dPoint& dPoint::rotateAroundAxis(double degrees, const dPoint& axis)
{
    // The quaternion product q^-1 * (0, p) * q with q = (cos h, sin h * a).
    constexpr double kPi = 3.141592653;
    const double half = degrees * kPi / 180.0 / 2.0;
    const double len = axis.length();
    const dPoint a(axis.x / len, axis.y / len, axis.z / len);
    const double c = std::cos(half);
    const double s = std::sin(half);
    // r = q^-1 * p: q^-1 = (c, -s a).
    const dPoint va(-s * a.x, -s * a.y, -s * a.z);
    const double rw = -va.dot(*this);
    const dPoint rv = dPoint(c * x, c * y, c * z);
    const dPoint cr = va.cross(*this);
    const dPoint r(rv.x + cr.x, rv.y + cr.y, rv.z + cr.z);
    // result = r * q, vector part: rw * qv + c * r + r x qv.
    const dPoint qv(s * a.x, s * a.y, s * a.z);
    const dPoint rq = r.cross(qv);
    x = rw * qv.x + c * r.x + rq.x;
    y = rw * qv.y + c * r.y + rq.y;
    z = rw * qv.z + c * r.z + rq.z;
    return *this;
}
