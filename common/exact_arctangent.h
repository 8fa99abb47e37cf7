#pragma once
// An arctangent of the program's own, from + - * / and sqrt alone, so that an angle it
// reports is the same bits on every build: the C library's atan2 differs between the
// native, Windows and WebAssembly libraries in the last bits.
//
// The argument is brought to [0, 1] by the octant, then halved twice by
// atan(z) = 2 atan(z / (1 + sqrt(1 + z^2))) to below tan(pi/16) ~ 0.199, where the
// Taylor series to z^25 leaves less than 1e-19: within a few units in the last place of
// the true angle, far beyond what any report prints.

#include <cmath>

constexpr double kPi = 3.141592653589793;            // the double nearest pi
constexpr double kDegreesPerRadian = 57.29577951308232;  // 180 / pi, rounded to double

// atan(z) for z in [0, 1].
inline double arctangentOfUnitRatio(double z) {
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    const double z2 = z * z;
    // z - z^3/3 + z^5/5 - ... + z^25/25, by Horner's rule from the smallest term.
    double sum = 0.0;
    for (int k = 12; k >= 1; --k) {
        const double term = 1.0 / static_cast<double>(2 * k + 1);
        sum = (k % 2 == 0 ? term : -term) + z2 * sum;
    }
    sum = z + z * (z2 * sum);
    return 4.0 * sum;
}

// The angle of the point (x, y) from the positive x axis, in radians, in [-pi, pi]; 0 at
// the origin. As atan2(y, x), apart from the last bits.
inline double exactArctangent2(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0.0 && ay == 0.0) return 0.0;
    double angle = ay <= ax ? arctangentOfUnitRatio(ay / ax) : kPi / 2.0 - arctangentOfUnitRatio(ax / ay);
    if (x < 0.0) angle = kPi - angle;
    return y < 0.0 ? -angle : angle;
}
