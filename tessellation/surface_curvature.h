#pragma once
// The patch's curvature at a point, from its exact first and second derivatives, for the
// curvature mode. View space, as the view points are (tessellation/surface_normals.h).
//
// Arithmetic, fixed so that every build gives the same bits: double precision, each sum
// in the order written, no fused multiply-adds, only + - * / and std::sqrt.
// - Derivatives at (u, v): Su, Sv as for the lit surface's normal; Suu = sum over c of
//   A''_c(u) Q_c(v), Suv = sum of A'_c(u) Q'_c(v), Svv = sum of A_c(u) Q''_c(v), with
//   the Bernstein weights' second derivatives 6(1-t), 6t - 12(1-t), 6(1-t) - 12t, 6t.
// - n: the lit surface's normal from Su and Sv, and its rule where they fail: at a
//   collapsed edge the point moves a step towards the middle, and the curvature is the
//   one there.
// - First fundamental form E = Su.Su, F = Su.Sv, G = Sv.Sv; second L = Suu.n,
//   M = Suv.n, N = Svv.n (dot products summed x, y, z); W = E G - F F.
// - Gaussian K = (L N - M M) / W; mean H = (E N - 2 F M + G L) / (2 W), positive where
//   the surface bends towards its front side (the side n points to); absolute
//   |k1| + |k2| = 2 |H| where K >= 0, else 2 sqrt(H H - K) (the principal curvatures
//   k1, k2 = H +- sqrt(H H - K) then differ in sign).
// - Where W is not above 0 or a value is not finite (a net that is a point or a line),
//   there is no curvature.

#include "scene/control_net.h"
#include "tessellation/surface_normals.h"

struct PatchDerivatives {
    double su[3], sv[3];             // x, y, z
    double suu[3], suv[3], svv[3];
};

PatchDerivatives patchDerivativesAt(const ControlPoint view[kPointCount], double u, double v);

struct SurfaceCurvature {
    double mean;      // H, per view unit
    double gaussian;  // K, per view unit squared
    double absolute;  // |k1| + |k2|, per view unit
};

// The forms and curvatures of derivatives d with unit normal n; false where there are none.
bool curvatureOf(const PatchDerivatives& d, const SurfaceNormal& n, SurfaceCurvature* out);

// The curvature at (u, v) with the normal rule above; false where there is none.
bool surfaceCurvatureAt(const ControlPoint view[kPointCount], double u, double v, SurfaceCurvature* out);

// The cubic Bernstein weights' second derivatives at t, each product left to right.
inline void bernsteinSecondDerivatives(double t, double d2[4]) {
    const double s = 1.0 - t;
    d2[0] = 6.0 * s;
    d2[1] = 6.0 * t - 12.0 * s;
    d2[2] = 6.0 * s - 12.0 * t;
    d2[3] = 6.0 * t;
}
