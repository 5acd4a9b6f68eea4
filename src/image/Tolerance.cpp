#include "image/Tolerance.h"

#include <cmath>

namespace util {

int compare(double a, double b, double eps)
{
    if (eps > std::fabs(a - b))
        return 0;
    return a > b ? 1 : -1;
}

bool isEqual(double a, double b, double eps) { return eps > std::fabs(a - b); }

bool isZero(double a, double eps) { return eps > std::fabs(a); }

int roundEps(double a, double eps)
{
    if (eps > std::fabs(a))
        return 0;
    const double r = std::trunc(a);
    if (a > 0)
        return static_cast<int>(a > r + 0.5 - eps ? r + 1 : r);
    return static_cast<int>(a < r - 0.5 + eps ? r - 1 : r);
}

int normalizeDegrees(int degrees)
{
    const int r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

} // namespace util
