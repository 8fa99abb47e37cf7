#include "tessellation/patch_polynomial.h"

namespace {

// M[k][n]: the coefficient of t^k in the cubic Bernstein weight n.
constexpr double kPowerOfBernstein[4][4] = {{1, 0, 0, 0}, {-3, 3, 0, 0}, {3, -6, 3, 0}, {-1, 3, -3, 1}};

// c0 + t (c1 + t (c2 + t c3)), and the derivatives' forms below, by Horner's rule.
double cubic(const double c[4], double t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); }
double cubicSlope(const double c[4], double t) { return c[1] + t * (2.0 * c[2] + t * (3.0 * c[3])); }
double cubicBend(const double c[4], double t) { return 2.0 * c[2] + t * (6.0 * c[3]); }

}  // namespace

PatchPolynomial patchPolynomial(const ControlPoint view[kPointCount]) {
    PatchPolynomial p{};
    for (int axis = 0; axis < 3; ++axis) {
        double t[4][4];  // t[r][i]: row r of the net in powers of u
        for (int r = 0; r < 4; ++r) {
            for (int i = 0; i < 4; ++i) {
                double sum = 0.0;
                for (int c = 0; c < 4; ++c) {
                    const ControlPoint& point = view[4 * r + c];
                    const double value = axis == 0 ? point.x : (axis == 1 ? point.y : point.z);
                    sum = sum + kPowerOfBernstein[i][c] * value;
                }
                t[r][i] = sum;
            }
        }
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double sum = 0.0;
                for (int r = 0; r < 4; ++r) sum = sum + kPowerOfBernstein[j][r] * t[r][i];
                p.a[axis][i][j] = sum;
            }
        }
    }
    return p;
}

PatchDerivatives polynomialDerivatives(const PatchPolynomial& p, double u, double v, bool second) {
    PatchDerivatives d{};
    for (int axis = 0; axis < 3; ++axis) {
        const double(*a)[4] = p.a[axis];
        double rows[4], slopes[4];  // R_i(v), R_i'(v)
        for (int i = 0; i < 4; ++i) {
            rows[i] = cubic(a[i], v);
            slopes[i] = cubicSlope(a[i], v);
        }
        d.su[axis] = cubicSlope(rows, u);
        d.sv[axis] = cubic(slopes, u);
        if (!second) continue;
        double bends[4];  // R_i''(v)
        for (int i = 0; i < 4; ++i) bends[i] = cubicBend(a[i], v);
        d.suu[axis] = cubicBend(rows, u);
        d.suv[axis] = cubicSlope(slopes, u);
        d.svv[axis] = cubic(bends, u);
    }
    return d;
}

bool normalDirection(const PatchDerivatives& d, double c[3]) {
    const double* a = d.su;
    const double* b = d.sv;
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double bound = 1e-10 * (aa * bb);
    // Written so that NaN and infinities fail: cc - cc is 0 only for a finite cc.
    return aa > 0.0 && bb > 0.0 && cc >= bound && bound > 0.0 && cc - cc == 0.0 && bound - bound == 0.0;
}
