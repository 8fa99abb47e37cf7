#include "tessellation/seam_continuity.h"

#include <cmath>

#include "common/exact_arctangent.h"

namespace {

Point3 toPoint(const ControlPoint& p) { return {p.x, p.y, p.z}; }
Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 operator*(double s, Point3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(Point3 a, Point3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Point3 a) { return std::sqrt(dot(a, a)); }
// (1 - t) a + t b, with s = 1 - t given: the step that reads the same from either end.
Point3 mix(Point3 a, Point3 b, double s, double t) { return s * a + t * b; }

// One curve of four points at t: the point and its first two derivatives.
struct CurveAt {
    Point3 point, first, second;
};
CurveAt curveAt(const Point3 p[kEdgePoints], double t) {
    const double s = 1.0 - t;
    const Point3 a[3] = {mix(p[0], p[1], s, t), mix(p[1], p[2], s, t), mix(p[2], p[3], s, t)};
    const Point3 b[2] = {mix(a[0], a[1], s, t), mix(a[1], a[2], s, t)};
    return {mix(b[0], b[1], s, t), 3.0 * (b[1] - b[0]), 6.0 * ((a[0] - 2.0 * a[1]) + a[2])};
}

// A side of a seam at one sample: its unit normal and its normal curvature across the edge.
struct SideAt {
    Point3 point;
    Point3 normal;     // unit; valid when hasNormal
    double curvature;  // along `normal`
    bool hasNormal;
};

SideAt sideAt(const Model& m, int32_t patch, PatchEdge edge, double t) {
    // The curves at depth 0 (the edge), 1 and 2 (inward), each along the edge; w is the
    // parameter across, 0 on the edge.
    CurveAt c[3];
    for (int32_t depth = 0; depth < 3; ++depth) {
        Point3 p[kEdgePoints];
        for (int32_t i = 0; i < kEdgePoints; ++i)
            p[i] = toPoint(m.points[m.patchPoints[patch][edgeNetIndex(edge, i, depth)]]);
        c[depth] = curveAt(p, t);
    }
    const Point3 st = c[0].first;
    const Point3 stt = c[0].second;
    const Point3 sw = 3.0 * (c[1].point - c[0].point);
    const Point3 sww = 6.0 * ((c[2].point - 2.0 * c[1].point) + c[0].point);
    const Point3 stw = 3.0 * (c[1].first - c[0].first);

    SideAt side{c[0].point, {0.0, 0.0, 0.0}, 0.0, false};
    const Point3 n = cross(st, sw);
    const double nn = dot(n, n);
    // Tangents parallel to within 1e-12 radian, or vanishing: no tangent plane.
    if (!(nn > 1e-24 * dot(st, st) * dot(sw, sw))) return side;
    side.normal = (1.0 / std::sqrt(nn)) * n;
    side.hasNormal = true;
    // The direction across: sw less its part along the edge, sw + beta st.
    const double e = dot(sw, sw), f = dot(sw, st), g = dot(st, st);
    const double beta = -f / g;
    const Point3 second = (sww + (2.0 * beta) * stw) + (beta * beta) * stt;
    side.curvature = dot(second, side.normal) / ((e + 2.0 * f * beta) + g * beta * beta);
    return side;
}

}  // namespace

const char* continuityName(Continuity c) {
    static const char* const kNames[kContinuityLevels] = {"none", "G0", "G1", "G2"};
    return kNames[static_cast<int32_t>(c)];
}

double modelSize(const Model& m) {
    Point3 lo = toPoint(m.points[0]), hi = lo;
    for (int32_t n = 1; n < m.pointCount; ++n) {
        const Point3 p = toPoint(m.points[n]);
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    return length(hi - lo);
}

ContinuityTolerances defaultTolerances(const Model& m) { return {1e-9 * modelSize(m), 0.01, 0.01}; }

Point3 edgeCurvePoint(const ControlPoint* const points[kEdgePoints], double t) {
    Point3 p[kEdgePoints];
    for (int32_t i = 0; i < kEdgePoints; ++i) p[i] = toPoint(*points[i]);
    return curveAt(p, t).point;
}

SeamMeasure measureSeam(const Model& m, const SharedEdge& edge) {
    SeamMeasure measure{0.0, 0.0, 0.0, 0};
    for (int32_t i = 0; i < kSeamSamples; ++i) {
        const double t = seamParameter(i);
        const SideAt a = sideAt(m, edge.patch[0], edge.edge[0], t);
        const SideAt b = sideAt(m, edge.patch[1], edge.edge[1], edge.reversed ? 1.0 - t : t);
        measure.gap = std::fmax(measure.gap, length(a.point - b.point));
        if (!a.hasNormal || !b.hasNormal) {
            ++measure.leftOut;
            continue;
        }
        const double cosine = dot(a.normal, b.normal);
        const double angle = exactArctangent2(length(cross(a.normal, b.normal)), std::fabs(cosine));
        measure.angleDegrees = std::fmax(measure.angleDegrees, angle * kDegreesPerRadian);
        const double ka = a.curvature, kb = cosine < 0.0 ? -b.curvature : b.curvature;
        const double larger = std::fmax(std::fabs(ka), std::fabs(kb));
        if (larger >= kFlatCurvature)
            measure.curvatureDifference = std::fmax(measure.curvatureDifference, std::fabs(ka - kb) / larger);
    }
    return measure;
}

Continuity judgeSeam(const SeamMeasure& measure, const ContinuityTolerances& tolerances) {
    if (!(measure.gap <= tolerances.gap)) return Continuity::None;
    const bool measured = measure.leftOut < kSeamSamples;
    if (!measured || !(measure.angleDegrees <= tolerances.angleDegrees)) return Continuity::G0;
    if (!(measure.curvatureDifference <= tolerances.curvatureDifference)) return Continuity::G1;
    return Continuity::G2;
}
