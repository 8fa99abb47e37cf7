#include "tessellation/surface_curvature.h"

#include <cmath>

#include "tessellation/surface_normals.h"

namespace {

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool isFiniteValue(double x) { return x - x == 0.0; }

}  // namespace

bool curvatureOf(Curvature which, const PatchDerivatives& d, const double c[3], double* out) {
    const double l = dot(d.suu, c), m = dot(d.suv, c), n = dot(d.svv, c);
    const double cc = dot(c, c);
    const double gaussian = (l * n - m * m) / (cc * cc);
    double value = gaussian;
    if (which != Curvature::kGaussian) {
        const double e = dot(d.su, d.su), f = dot(d.su, d.sv), g = dot(d.sv, d.sv);
        const double mean = (e * n - 2.0 * f * m + g * l) / (2.0 * cc * std::sqrt(cc));
        value = mean;
        if (which == Curvature::kAbsolute)
            value = gaussian >= 0.0 ? 2.0 * (mean < 0.0 ? -mean : mean) : 2.0 * std::sqrt(mean * mean - gaussian);
    }
    if (!isFiniteValue(value)) return false;
    *out = value;
    return true;
}

bool surfaceCurvatureAt(Curvature which, const PatchPolynomial& polynomial, double u, double v, double* out) {
    PatchDerivatives d = polynomialDerivatives(polynomial, u, v, true);
    double c[3];
    if (normalDirection(d, c)) return curvatureOf(which, d, c, out);
    // The lit rule's tests and steps on these derivatives: the curvature is the one where
    // the rule takes the normal.
    bool found = false;
    normalWithFallbacks(
        [&](double atU, double atV, SurfaceNormal* n) {
            const PatchDerivatives there = polynomialDerivatives(polynomial, atU, atV, true);
            const NormalOutcome outcome = judgeDerivatives(there.su, there.sv, n);
            if (outcome == NormalOutcome::kNormal) {
                d = there;
                found = true;
            }
            return outcome;
        },
        u, v);
    if (!found) return false;
    normalDirection(d, c);  // judged a direction: c is Su x Sv whatever the bound says
    return curvatureOf(which, d, c, out);
}
