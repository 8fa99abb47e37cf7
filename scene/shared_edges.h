#pragma once
// The seams of a model: the edges that two patches share.
//
// An edge of a patch is one of its four sides, named by its parameter and value:
//   u0 (u = 0): points 0, 4, 8, 12     u1 (u = 1): points 3, 7, 11, 15
//   v0 (v = 0): points 0, 1, 2, 3      v1 (v = 1): points 12, 13, 14, 15
// (k = 4 * row + column, counted from 0). Its points run along the edge's own parameter:
// v for u0 and u1, u for v0 and v1. An edge is shared when its four point numbers are
// those of an edge of another patch (or another edge of the same patch), in the same
// order or reversed: points that the model welds into one are one number. An edge drawn
// into one place (its four points the same number, or the same bits) is no edge: it has
// no direction to be continuous across.
//
// Each shared edge has an edge point's neighbours across the seam: the next point inward
// on either side (column 1 or 2, row 1 or 2), through which the seam's tangent plane runs.

#include <cstdint>

#include "scene/model.h"

enum class PatchEdge : uint8_t { U0, U1, V0, V1 };
constexpr int32_t kPatchEdges = 4;
constexpr int32_t kEdgePoints = 4;

// The edge's name as the reports write it: "u0", "u1", "v0", "v1".
const char* patchEdgeName(PatchEdge edge);

// The net index (0..15) of the edge's point `i` (0..3, along the edge), and of the points
// one and two steps inward from it (`depth` 0, 1 or 2).
int32_t edgeNetIndex(PatchEdge edge, int32_t i, int32_t depth);

// True when the edge's four points are one place.
bool edgeCollapsed(const Model& m, int32_t patch, PatchEdge edge);

struct SharedEdge {
    int32_t patch[2];    // the two sides' patches, 0-based; patch[0] <= patch[1]
    PatchEdge edge[2];   // their edges; with equal patches, edge[0] < edge[1]
    bool reversed;       // side 1 runs the other way: its point i is side 0's point 3 - i
};

// Enough for every edge of a full model shared once, and as many again for edges that
// three or more patches share (each pair of them is one shared edge).
constexpr int32_t kMaxSharedEdges = 2 * kPatchEdges * kMaxPatches;

struct SharedEdges {
    int32_t count;
    bool complete;  // false when the model has more shared edges than kMaxSharedEdges
    SharedEdge edges[kMaxSharedEdges];  // ordered by side 0's patch and edge, then side 1's
};

// Finds every shared edge of `m`. Static scratch storage: no allocation.
void findSharedEdges(const Model& m, SharedEdges* found);
