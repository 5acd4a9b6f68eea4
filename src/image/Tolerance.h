#pragma once

// Comparisons and rounding with a tolerance the caller gives; there is no
// built-in epsilon.

namespace util {

// 0 when a and b lie closer than eps, else 1 when a > b, else -1.
int compare(double a, double b, double eps);
bool isEqual(double a, double b, double eps);
bool isZero(double a, double eps);
// The nearest integer; a value within eps below a half rounds away from zero
// (2.5 - eps/2 gives 3), and a value closer to 0 than eps gives 0.
int roundEps(double a, double eps);
// An angle in degrees modulo 360, in 0 to 359.
int normalizeDegrees(int degrees);

} // namespace util
