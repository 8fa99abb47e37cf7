#pragma once
// The patch's curvature at a point, from its exact first and second derivatives, for the
// curvature mode. View space, as the view points are (tessellation/surface_normals.h).
//
// Arithmetic, fixed so that every build gives the same bits: double precision, each sum
// in the order written, no fused multiply-adds, only + - * / and std::sqrt.
// - Derivatives Su, Sv, Suu, Suv, Svv and the normal's direction c = Su x Sv from the
//   patch's power basis (tessellation/patch_polynomial.h).
// - First fundamental form E = Su.Su, F = Su.Sv, G = Sv.Sv, with E G - F F = c.c
//   (Lagrange's identity, the better conditioned of the two); second fundamental form
//   with the unit normal n = c / |c|: L = Suu.n and so on, formed as L' = Suu.c,
//   M' = Suv.c, N' = Svv.c (dot products summed x, y, z), L = L' / |c|.
// - Gaussian K = (L' N' - M' M') / (c.c)^2; mean
//   H = (E N' - 2 F M' + G L') / (2 c.c |c|), |c| = sqrt(c.c), positive where the
//   surface bends towards its front side (the side c points to); absolute
//   |k1| + |k2| = 2 |H| where K >= 0, else 2 sqrt(H H - K) (the principal curvatures
//   k1, k2 = H +- sqrt(H H - K) then differ in sign).
// - Where c gives no direction (tessellation/patch_polynomial.h), the lit surface's rule
//   judges these derivatives (judgeDerivatives, normalWithFallbacks): the point is the
//   one it takes the normal at, a step towards the middle at a collapsed edge, and the
//   curvature is the one there. A net that is a point or a line, or a value that is not
//   finite, has no curvature.

#include <cstdint>

#include "scene/control_net.h"
#include "tessellation/patch_polynomial.h"
#include "tessellation/surface_normals.h"

enum class Curvature : uint8_t {
    kMean,      // H, per view unit
    kGaussian,  // K, per view unit squared
    kAbsolute,  // |k1| + |k2|, per view unit
};

// One curvature of derivatives d with normal direction c = Su x Sv (only what it needs is
// formed); false where it is not finite.
bool curvatureOf(Curvature which, const PatchDerivatives& d, const double c[3], double* out);

// One curvature at (u, v) of the patch whose power basis is `polynomial`; false where
// there is none (see above).
bool surfaceCurvatureAt(Curvature which, const PatchPolynomial& polynomial, double u, double v, double* out);
