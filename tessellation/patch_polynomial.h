#pragma once
// A patch in the power basis, for evaluating its derivatives at many points of one frame
// (the surface modes evaluate every visible pixel): S(u, v) = sum over i, j of
// a[i][j] u^i v^j per coordinate, converted once per patch from the Bernstein form.
//
// Arithmetic, the same bits on every build: double precision, each sum in the order
// written, no fused multiply-adds.
// - Conversion: t[r][i] = sum over c = 0..3 of M[i][c] P[4r + c], then
//   a[i][j] = sum over r = 0..3 of M[j][r] t[r][i], where M[k][n] is the coefficient of
//   t^k in the cubic Bernstein weight n: M = (1 0 0 0; -3 3 0 0; 3 -6 3 0; -1 3 -3 1).
// - Derivatives at (u, v): for each i the row polynomial R_i(v) = sum over j of a[i][j] v^j
//   and its derivatives, by Horner's rule in v; then Su, Sv (and Suu, Suv, Svv) by
//   Horner's rule in u over the rows, the exponents' factors multiplied in on the way:
//   R' = c1 + t (2 c2 + t (3 c3)), R'' = 2 c2 + t (6 c3).
// - The normal's direction c = Su x Sv (not made unit: the modes divide by c.c where they
//   need to). Where the lit surface's rule might fail or move the normal (a derivative
//   0 or not finite, or the two within 1e-5 radian of parallel: c.c below 1e-10 of
//   (Su.Su)(Sv.Sv), a hundred times the rule's own bound), there is no direction here
//   and the caller takes the lit rule (tessellation/surface_normals.h).

#include "scene/control_net.h"

struct PatchPolynomial {
    double a[3][4][4];  // coordinate x, y, z; power of u; power of v
};

PatchPolynomial patchPolynomial(const ControlPoint view[kPointCount]);

struct PatchDerivatives {
    double su[3], sv[3];             // x, y, z
    double suu[3], suv[3], svv[3];  // only where asked for
};

// Su and Sv at (u, v), and with `second` the second derivatives too.
PatchDerivatives polynomialDerivatives(const PatchPolynomial& p, double u, double v, bool second);

// c = Su x Sv, and false where the lit rule must decide (see above).
bool normalDirection(const PatchDerivatives& d, double c[3]);
