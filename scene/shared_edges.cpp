#include "scene/shared_edges.h"

#include <algorithm>
#include <cstring>

namespace {

// One edge, its point numbers in the direction that reads smaller, so that an edge and
// the same edge reversed have the same key.
struct EdgeKey {
    int32_t points[kEdgePoints];
    int32_t id;      // 4 * patch + edge
    bool flipped;    // the key runs against the edge's own direction
};

bool keyLess(const EdgeKey& a, const EdgeKey& b) {
    for (int32_t i = 0; i < kEdgePoints; ++i)
        if (a.points[i] != b.points[i]) return a.points[i] < b.points[i];
    return a.id < b.id;
}

bool sameKey(const EdgeKey& a, const EdgeKey& b) {
    return std::memcmp(a.points, b.points, sizeof a.points) == 0;
}

struct Scratch {
    EdgeKey keys[kPatchEdges * kMaxPatches];
};
Scratch scratch;

int32_t idOf(const SharedEdge& e, int side) { return kPatchEdges * e.patch[side] + static_cast<int32_t>(e.edge[side]); }

}  // namespace

const char* patchEdgeName(PatchEdge edge) {
    static const char* const kNames[kPatchEdges] = {"u0", "u1", "v0", "v1"};
    return kNames[static_cast<int32_t>(edge)];
}

int32_t edgeNetIndex(PatchEdge edge, int32_t i, int32_t depth) {
    switch (edge) {
        case PatchEdge::U0: return 4 * i + depth;
        case PatchEdge::U1: return 4 * i + 3 - depth;
        case PatchEdge::V0: return 4 * depth + i;
        case PatchEdge::V1: return 4 * (3 - depth) + i;
    }
    return 0;
}

bool edgeCollapsed(const Model& m, int32_t patch, PatchEdge edge) {
    const int32_t first = m.patchPoints[patch][edgeNetIndex(edge, 0, 0)];
    for (int32_t i = 1; i < kEdgePoints; ++i) {
        const int32_t n = m.patchPoints[patch][edgeNetIndex(edge, i, 0)];
        if (n != first && std::memcmp(&m.points[n], &m.points[first], sizeof(ControlPoint)) != 0) return false;
    }
    return true;
}

void findSharedEdges(const Model& m, SharedEdges* found) {
    int32_t keyCount = 0;
    for (int32_t p = 0; p < m.patchCount; ++p) {
        for (int32_t e = 0; e < kPatchEdges; ++e) {
            const PatchEdge edge = static_cast<PatchEdge>(e);
            if (edgeCollapsed(m, p, edge)) continue;
            int32_t forward[kEdgePoints], backward[kEdgePoints];
            for (int32_t i = 0; i < kEdgePoints; ++i) {
                forward[i] = m.patchPoints[p][edgeNetIndex(edge, i, 0)];
                backward[kEdgePoints - 1 - i] = forward[i];
            }
            EdgeKey& key = scratch.keys[keyCount++];
            key.flipped = std::lexicographical_compare(backward, backward + kEdgePoints, forward, forward + kEdgePoints);
            std::memcpy(key.points, key.flipped ? backward : forward, sizeof key.points);
            key.id = kPatchEdges * p + e;
        }
    }
    std::sort(scratch.keys, scratch.keys + keyCount, keyLess);

    found->count = 0;
    found->complete = true;
    for (int32_t first = 0; first < keyCount;) {
        int32_t end = first + 1;
        while (end < keyCount && sameKey(scratch.keys[first], scratch.keys[end])) ++end;
        // Every pair of the group, in the order of their ids (the sort kept it).
        for (int32_t a = first; a < end; ++a) {
            for (int32_t b = a + 1; b < end; ++b) {
                if (found->count == kMaxSharedEdges) {
                    found->complete = false;
                    continue;
                }
                const EdgeKey& ka = scratch.keys[a];
                const EdgeKey& kb = scratch.keys[b];
                SharedEdge& shared = found->edges[found->count++];
                shared.patch[0] = ka.id / kPatchEdges;
                shared.patch[1] = kb.id / kPatchEdges;
                shared.edge[0] = static_cast<PatchEdge>(ka.id % kPatchEdges);
                shared.edge[1] = static_cast<PatchEdge>(kb.id % kPatchEdges);
                // (An edge that reads the same both ways is never flipped: it meets the
                // other in its own order.)
                shared.reversed = ka.flipped != kb.flipped;
            }
        }
        first = end;
    }
    std::sort(found->edges, found->edges + found->count, [](const SharedEdge& a, const SharedEdge& b) {
        return idOf(a, 0) != idOf(b, 0) ? idOf(a, 0) < idOf(b, 0) : idOf(a, 1) < idOf(b, 1);
    });
}
