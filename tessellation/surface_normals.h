#pragma once
// The patch's unit normal at each sample of the grid, from its own derivatives, for the
// lit surface (view space: x right, y down, z away from the viewer); its tests and
// fallbacks are also the exported meshes' (tessellation/surface_tessellation.h).
//
// Arithmetic, fixed so that every build gives the same bits: double precision
// throughout (the view points are floats, exactly representable), each sum in the order
// written, no fused multiply-adds, std::sqrt (correctly rounded), no other library call.
// - The derivatives at (u, v): Su = sum over columns c of A'_c(u) Q_c(v) and
//   Sv = sum over c of A_c(u) Q'_c(v), with Q_c(v) = sum over rows r of B_r(v) P[4r + c]
//   and Q'_c the same with B'_r; A, B are the cubic Bernstein weights and A', B' their
//   derivatives -3(1-t)^2, 3(1-t)^2 - 6t(1-t), 6t(1-t) - 3t^2, 3t^2. Sums run r (or c)
//   = 0, 1, 2, 3, from the left.
// - Each derivative is divided by its length and the normal is their cross product
//   Su x Sv, then divided by its length. It points to the patch's front side.
// - Where that fails (a derivative of length 0 or not finite, or the two parallel: the
//   squared length of the cross product of the unit derivatives is below 1e-12, or NaN),
//   as along an edge the net collapses to a point, the normal is taken a step of 1/1024
//   towards the patch's middle (t + 1/1024 where t < 1/2, else t - 1/1024): in v alone
//   where Su failed (a collapsed v = const edge), in u alone where Sv failed, in both
//   where they were parallel. There the edge has opened, and the normal is close to the
//   limit the surface takes at the edge. Where that fails, both are moved; where that
//   fails too (a net that is a point or a line), the normal is (0, 0, -1), facing the
//   viewer.

#include "scene/control_net.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/seam_strips.h"

struct SurfaceNormal {
    double x, y, z;  // unit length, finite
};

// The normal at parameters (u, v) in 0..1, with the fallbacks above.
SurfaceNormal surfaceNormalAt(const ControlPoint view[kPointCount], double u, double v);

// The normals of the 256 grid samples: vertex n = 16i + j at u = (i + 1)/16, v = j/16,
// as the evaluator samples the patch; and where `stripNormals` is not null, those of the
// 33 edge strip samples at their parameters (tessellation/seam_strips.h). Each is the bits
// surfaceNormalAt gives, the sums that depend on v alone formed once per v.
void surfaceNormals(const ControlPoint view[kPointCount], SurfaceNormal normals[kVertexCount],
                    SurfaceNormal stripNormals[kStripVertexCount] = nullptr);

// The rule above for a caller whose derivatives, and normal from them, are its own
// arithmetic (the exports' in model space, which their files fix): the same tests and
// the same fallbacks, so the exports and the lit surface agree where a net collapses.

// What the derivatives at one (u, v) gave.
enum class NormalOutcome { kNormal, kNoSu, kNoSv, kParallel };

// The tests above on Su and Sv: kNormal, with the normal of the unit derivatives as above,
// where they give a direction; else why not.
NormalOutcome judgeDerivatives(const double su[3], const double sv[3], SurfaceNormal* normal);

// t a step of 1/1024 towards the patch's middle.
double inwardParameter(double t);

// The normal at (u, v) with the fallbacks above; `at(u, v, &normal)` returns the outcome
// of the derivatives at (u, v) and, where it is kNormal, sets the normal.
template <typename NormalFromDerivatives>
SurfaceNormal normalWithFallbacks(const NormalFromDerivatives& at, double u, double v) {
    SurfaceNormal n;
    const NormalOutcome outcome = at(u, v, &n);
    if (outcome == NormalOutcome::kNormal) return n;
    // Su vanishes where a v edge collapses, so the step is across it, in v; Sv alike.
    const double movedU = outcome == NormalOutcome::kNoSu ? u : inwardParameter(u);
    const double movedV = outcome == NormalOutcome::kNoSv ? v : inwardParameter(v);
    if (at(movedU, movedV, &n) == NormalOutcome::kNormal) return n;
    if (at(inwardParameter(u), inwardParameter(v), &n) == NormalOutcome::kNormal) return n;
    return SurfaceNormal{0.0, 0.0, -1.0};
}
