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

// Q_c(v) and Q'_c(v) of the four columns: what every normal at one v shares.
struct ColumnSums {
    Vector3 q[4], dq[4];
};

ColumnSums columnSums(const ControlPoint view[kPointCount], double v) {
    double b[4], db[4];
    bernsteinWeights(v, b, db);
    ColumnSums sums;
    for (int c = 0; c < 4; ++c) {
        Vector3 p[4];
        for (int r = 0; r < 4; ++r) p[r] = Vector3{view[4 * r + c].x, view[4 * r + c].y, view[4 * r + c].z};
        sums.q[c] = combine(b, p);
        sums.dq[c] = combine(db, p);
    }
    return sums;
}

// The weights at one u.
struct RowWeights {
    double a[4], da[4];
};

RowWeights rowWeights(double u) {
    RowWeights w;
    bernsteinWeights(u, w.a, w.da);
    return w;
}

// The normal from the derivatives at (u, v) where they give one, from v's column sums
// and u's weights.
NormalOutcome normalFromSums(const ColumnSums& sums, const RowWeights& w, SurfaceNormal* out) {
    const Vector3 su = combine(w.da, sums.q);
    const Vector3 sv = combine(w.a, sums.dq);
    const double suArray[3] = {su.x, su.y, su.z}, svArray[3] = {sv.x, sv.y, sv.z};
    return judgeDerivatives(suArray, svArray, out);
}

NormalOutcome normalFromDerivatives(const ControlPoint view[kPointCount], double u, double v, SurfaceNormal* out) {
    return normalFromSums(columnSums(view, v), rowWeights(u), out);
}

// The normal at (u, v) from its sums, or where they give none, with the fallbacks.
SurfaceNormal normalAt(const ControlPoint view[kPointCount], const ColumnSums& sums, const RowWeights& w, double u,
                       double v) {
    SurfaceNormal n;
    return normalFromSums(sums, w, &n) == NormalOutcome::kNormal ? n : surfaceNormalAt(view, u, v);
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

void surfaceNormals(const ControlPoint view[kPointCount], SurfaceNormal normals[kVertexCount],
                    SurfaceNormal stripNormals[kStripVertexCount]) {
    // The column sums once per v and the weights once per u; each normal is then the
    // same arithmetic as surfaceNormalAt's.
    ColumnSums sums[kSamples + 1];
    for (int j = 0; j <= kSamples; ++j) sums[j] = columnSums(view, j / 16.0);
    RowWeights weights[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i) weights[i] = rowWeights(i / 16.0);
    for (int i = 0; i < kSamples; ++i)
        for (int j = 0; j < kSamples; ++j)
            normals[kSamples * i + j] = normalAt(view, sums[j], weights[i + 1], (i + 1) / 16.0, j / 16.0);
    if (!stripNormals) return;
    // The column u = 0 (v = j/16), the row v = 1 (u = (i + 1)/16) and the corner (0, 1).
    for (int j = 0; j < kSamples; ++j) stripNormals[j] = normalAt(view, sums[j], weights[0], 0.0, j / 16.0);
    for (int i = 0; i < kSamples; ++i)
        stripNormals[kSamples + i] = normalAt(view, sums[kSamples], weights[i + 1], (i + 1) / 16.0, 1.0);
    stripNormals[2 * kSamples] = normalAt(view, sums[kSamples], weights[0], 0.0, 1.0);
}
