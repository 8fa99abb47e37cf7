#pragma once
// How smooth a model is across its seams (scene/shared_edges.h), measured on the exact
// patches in double precision, not on a drawn mesh: the viewer's seam overlay and
// bezier-export's report both take their numbers from here.
//
// At kSeamSamples evenly spaced parameters t = i / 32 along an edge (side 1 at 1 - t
// when it runs the other way), each side gives its point, its unit normal and its normal
// curvature in the direction of its tangent plane perpendicular to the edge:
// - gap: the largest distance between the two sides' points;
// - angle: the largest angle between the two normals, folded to 0..90 degrees (the
//   patches' own orientations do not count);
// - curvature difference: the largest |ka - kb| / max(|ka|, |kb|), with the normals
//   turned to agree; 0 where both are below kFlatCurvature.
// A side has no normal where its tangents along and across the edge are parallel or
// vanish (at the corner next to a collapsed edge): such samples are left out of the
// angle and the curvature, and counted.
//
// Every operation is + - * / or sqrt, rounded once in the order written, and the angle
// comes from common/exact_arctangent.h: the same bits on every build.

#include <cstdint>

#include "scene/model.h"
#include "scene/shared_edges.h"

constexpr int32_t kSeamSamples = 33;
constexpr double kFlatCurvature = 1e-12;

enum class Continuity : uint8_t { None, G0, G1, G2 };
constexpr int32_t kContinuityLevels = 4;

// Its name in the reports: "none", "G0", "G1", "G2".
const char* continuityName(Continuity c);

struct ContinuityTolerances {
    double gap;                  // model units
    double angleDegrees;
    double curvatureDifference;  // a fraction
};

// The defaults: a gap of 1e-9 of the model's size (the diagonal of its points' bounding
// box), 0.01 degree, 1 %.
ContinuityTolerances defaultTolerances(const Model& m);
double modelSize(const Model& m);

struct SeamMeasure {
    double gap;
    double angleDegrees;
    double curvatureDifference;
    int32_t leftOut;  // samples where a side has no normal, 0 .. kSeamSamples
};

SeamMeasure measureSeam(const Model& m, const SharedEdge& edge);

// G2 when all three are within the tolerances, G1 when the gap and the angle are, G0 when
// the gap is, else none. G1 and G2 need at least one sample with both normals.
Continuity judgeSeam(const SeamMeasure& measure, const ContinuityTolerances& tolerances);

// The point of an edge curve at t in [0, 1] from its four points, by de Casteljau's
// steps (1 - t) a + t b: the same bits from the edge read either way, so that the two
// sides of a seam, and the overlay drawn from either, meet exactly.
struct Point3 {
    double x, y, z;
};
Point3 edgeCurvePoint(const ControlPoint* const points[kEdgePoints], double t);

// The parameter of sample i along side 0 of a seam.
inline double seamParameter(int32_t i) { return static_cast<double>(i) / static_cast<double>(kSeamSamples - 1); }
