#include "tessellation/surface_curvature.h"

#include <cmath>

#include "tessellation/bernstein.h"

namespace {

// w0 p0 + w1 p1 + w2 p2 + w3 p3 of one coordinate, from the left.
double combine(const double w[4], const double p[4]) {
    double sum = w[0] * p[0];
    for (int k = 1; k < 4; ++k) sum = sum + w[k] * p[k];
    return sum;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool isFiniteValue(double x) { return x - x == 0.0; }

}  // namespace

PatchDerivatives patchDerivativesAt(const ControlPoint view[kPointCount], double u, double v) {
    double a[4], da[4], dda[4], b[4], db[4], ddb[4];
    bernsteinWeights(u, a, da);
    bernsteinWeights(v, b, db);
    bernsteinSecondDerivatives(u, dda);
    bernsteinSecondDerivatives(v, ddb);
    PatchDerivatives d;
    for (int axis = 0; axis < 3; ++axis) {
        double q[4], dq[4], ddq[4];  // per column c: Q_c(v), Q'_c(v), Q''_c(v)
        for (int c = 0; c < 4; ++c) {
            double p[4];
            for (int r = 0; r < 4; ++r) {
                const ControlPoint& point = view[4 * r + c];
                p[r] = axis == 0 ? point.x : (axis == 1 ? point.y : point.z);
            }
            q[c] = combine(b, p);
            dq[c] = combine(db, p);
            ddq[c] = combine(ddb, p);
        }
        d.su[axis] = combine(da, q);
        d.sv[axis] = combine(a, dq);
        d.suu[axis] = combine(dda, q);
        d.suv[axis] = combine(da, dq);
        d.svv[axis] = combine(a, ddq);
    }
    return d;
}

bool curvatureOf(const PatchDerivatives& d, const SurfaceNormal& normal, SurfaceCurvature* out) {
    const double n[3] = {normal.x, normal.y, normal.z};
    const double e = dot(d.su, d.su), f = dot(d.su, d.sv), g = dot(d.sv, d.sv);
    const double l = dot(d.suu, n), m = dot(d.suv, n), nn = dot(d.svv, n);
    const double w = e * g - f * f;
    if (!(w > 0.0)) return false;
    const double gaussian = (l * nn - m * m) / w;
    const double mean = (e * nn - 2.0 * f * m + g * l) / (2.0 * w);
    const double absolute =
        gaussian >= 0.0 ? 2.0 * (mean < 0.0 ? -mean : mean) : 2.0 * std::sqrt(mean * mean - gaussian);
    if (!isFiniteValue(gaussian) || !isFiniteValue(mean) || !isFiniteValue(absolute)) return false;
    *out = SurfaceCurvature{mean, gaussian, absolute};
    return true;
}

bool surfaceCurvatureAt(const ControlPoint view[kPointCount], double u, double v, SurfaceCurvature* out) {
    // TODO(after the normal rule is shared): the rule's fallbacks at a collapsed edge.
    const PatchDerivatives d = patchDerivativesAt(view, u, v);
    const SurfaceNormal n = surfaceNormalAt(view, u, v);
    return curvatureOf(d, n, out);
}
