#pragma once
// Editing that keeps seams tangent. Across a shared edge (scene/shared_edges.h) each edge
// point E has a neighbour on either side, A and B, the next points inward; a seam is
// tangent when every such A, E, B lie on one line (the cross tangents of the two sides
// then point opposite ways along it, at every parameter, when the ratio |EB| / |EA| is
// the same along the edge). When one point is dragged, the points that keep those lines
// move with it:
// - an edge point: its neighbours across every seam through it move by the same vector,
//   so that the lines through it move along; but a neighbour that is the neighbour of
//   other points of the same edge too (a hub: the inner row of a patch drawn into one
//   point, as a teapot's knob has it) stays, holding their lines, and the other
//   neighbour goes onto the line from it through the moved point, at the old ratio;
// - a corner where more than two patches meet: every neighbour of it in those patches
//   (along both edges and the diagonal) moves by the same vector;
// - a neighbour across a seam: its mirror on the other side moves so that the three stay
//   on one line with the edge point, at the ratio of the distances they had before.
// A point that moves passes the same on: the neighbours of a moved edge point move with
// it, the mirror of a moved neighbour follows it. Every point moves once, the first rule
// that reaches it deciding where; the dragged point goes exactly where it was dragged.
//
// Distances and lines are kept under any rotation and uniform scaling, so the rules give
// the same moves in model space and in view space; they are applied in model space.

#include <cstdint>

#include "scene/model.h"
#include "scene/shared_edges.h"

struct SeamLink {
    int32_t edgePoint;
    int32_t neighbour[2];  // the next point inward on either side of the seam
    bool hub[2];           // that neighbour is also the neighbour of another point of the
                           // same edge (an inner row drawn into one point)
};

constexpr int32_t kMaxSeamLinks = kMaxSharedEdges * kEdgePoints;

// The model's seams as links, with each point's links found in one step: the links
// through a point as its edge point, and those it is a neighbour in.
struct SeamLinks {
    int32_t count;
    SeamLink links[kMaxSeamLinks];
    int32_t byEdgePoint[kMaxSeamLinks];  // link numbers sorted by edge point
    int32_t byNeighbour[2 * kMaxSeamLinks];  // 2 * link + side, sorted by that neighbour
    int32_t edgeStart[kMaxModelPoints + 1];  // point n's links in byEdgePoint: edgeStart[n] .. edgeStart[n+1]
    int32_t neighbourStart[kMaxModelPoints + 1];
    uint8_t cornerPatches[kMaxModelPoints];  // patches with the point at a corner (at most 255 counted)
};

void buildSeamLinks(const Model& m, const SharedEdges& shared, SeamLinks* links);

struct PointMove {
    int32_t point;
    ControlPoint to;
};

// The moves that keep the seams tangent when point `dragged` goes to `to`: `dragged`
// first, then every point that follows it, each once. Returns their count (1 or more);
// `moves` has room for kMaxModelPoints.
int32_t keepTangents(const Model& m, const SeamLinks& links, int32_t dragged, const ControlPoint& to, PointMove* moves);
