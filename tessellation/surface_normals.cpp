#include "tessellation/surface_normals.h"

#include <cmath>

#include "tessellation/bernstein.h"

namespace {

constexpr double kParallel = 1e-12;     // squared sine of the angle below which Su, Sv are parallel
constexpr double kInward = 1.0 / 1024.0;  // how far the fallback moves towards the middle

struct Vector3 {
    double x, y, z;
};

// w0 p0 + w1 p1 + w2 p2 + w3 p3, from the left.
Vector3 combine(const double w[4], const Vector3 p[4]) {
    Vector3 sum{w[0] * p[0].x, w[0] * p[0].y, w[0] * p[0].z};
    for (int k = 1; k < 4; ++k) {
        sum.x = sum.x + w[k] * p[k].x;
        sum.y = sum.y + w[k] * p[k].y;
        sum.z = sum.z + w[k] * p[k].z;
    }
    return sum;
}

// v divided by its length; false where the length is 0 or not finite.
bool toUnit(Vector3* v) {
    const double length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    v->x = v->x / length;
    v->y = v->y / length;
    v->z = v->z / length;
    return true;
}

// The normal from the derivatives at (u, v) where they give one.
NormalOutcome normalFromDerivatives(const ControlPoint view[kPointCount], double u, double v, SurfaceNormal* out) {
    double a[4], da[4], b[4], db[4];
    bernsteinWeights(u, a, da);
    bernsteinWeights(v, b, db);
    Vector3 q[4], dq[4];  // per column c: Q_c(v) and Q'_c(v)
    for (int c = 0; c < 4; ++c) {
        Vector3 p[4];
        for (int r = 0; r < 4; ++r) p[r] = Vector3{view[4 * r + c].x, view[4 * r + c].y, view[4 * r + c].z};
        q[c] = combine(b, p);
        dq[c] = combine(db, p);
    }
    const Vector3 su = combine(da, q);
    const Vector3 sv = combine(a, dq);
    const double suArray[3] = {su.x, su.y, su.z}, svArray[3] = {sv.x, sv.y, sv.z};
    return judgeDerivatives(suArray, svArray, out);
}

}  // namespace

NormalOutcome judgeDerivatives(const double su[3], const double sv[3], SurfaceNormal* normal) {
    Vector3 a{su[0], su[1], su[2]};
    Vector3 b{sv[0], sv[1], sv[2]};
    if (!toUnit(&a)) return NormalOutcome::kNoSu;
    if (!toUnit(&b)) return NormalOutcome::kNoSv;
    Vector3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const double squared = n.x * n.x + n.y * n.y + n.z * n.z;
    if (!(squared >= kParallel) || !toUnit(&n)) return NormalOutcome::kParallel;
    *normal = SurfaceNormal{n.x, n.y, n.z};
    return NormalOutcome::kNormal;
}

double inwardParameter(double t) { return t < 0.5 ? t + kInward : t - kInward; }

SurfaceNormal surfaceNormalAt(const ControlPoint view[kPointCount], double u, double v) {
    return normalWithFallbacks(
        [view](double atU, double atV, SurfaceNormal* n) { return normalFromDerivatives(view, atU, atV, n); }, u, v);
}

void surfaceNormals(const ControlPoint view[kPointCount], SurfaceNormal normals[kVertexCount]) {
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            normals[kSamples * i + j] = surfaceNormalAt(view, (i + 1) / 16.0, j / 16.0);
        }
    }
}
