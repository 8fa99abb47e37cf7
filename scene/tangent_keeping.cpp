#include "scene/tangent_keeping.h"

#include <cmath>

namespace {

struct Scratch {
    int32_t moveOf[kMaxModelPoints];  // each point's entry in the moves, or -1
    int32_t waiting[2 * kMaxSeamLinks];  // mirrors put off, as entries of byNeighbour
    bool cleared;
};
Scratch scratch;

struct Vector {
    double x, y, z;
};
Vector minus(const ControlPoint& a, const ControlPoint& b) {
    return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y, static_cast<double>(a.z) - b.z};
}
double length(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
ControlPoint plus(const ControlPoint& p, const Vector& v, double scale) {
    return {static_cast<float>(p.x + scale * v.x), static_cast<float>(p.y + scale * v.y),
            static_cast<float>(p.z + scale * v.z)};
}

// Counting sort of `count` entries by point: `order` lists them point after point, point
// n's from start[n] to start[n + 1], each point's in their own order.
template <class KeyOf>
void sortByPoint(int32_t count, int32_t pointCount, KeyOf keyOf, int32_t* order, int32_t* start) {
    for (int32_t n = 0; n <= pointCount; ++n) start[n] = 0;
    for (int32_t i = 0; i < count; ++i) ++start[keyOf(i) + 1];
    for (int32_t n = 0; n < pointCount; ++n) start[n + 1] += start[n];
    for (int32_t i = 0; i < count; ++i) order[start[keyOf(i)]++] = i;
    // Each start now holds the next point's; one place back puts them right.
    for (int32_t n = pointCount; n > 0; --n) start[n] = start[n - 1];
    start[0] = 0;
}

}  // namespace

void buildSeamLinks(const Model& m, const SharedEdges& shared, SeamLinks* links) {
    links->count = 0;
    for (int32_t s = 0; s < shared.count; ++s) {
        const SharedEdge& e = shared.edges[s];
        const int32_t* side0 = m.patchPoints[e.patch[0]];
        const int32_t* side1 = m.patchPoints[e.patch[1]];
        const int32_t first = links->count;
        for (int32_t i = 0; i < kEdgePoints; ++i) {
            const int32_t j = e.reversed ? kEdgePoints - 1 - i : i;
            links->links[links->count++] = {side0[edgeNetIndex(e.edge[0], i, 0)],
                                            {side0[edgeNetIndex(e.edge[0], i, 1)], side1[edgeNetIndex(e.edge[1], j, 1)]},
                                            {false, false}};
        }
        for (int32_t a = first; a < links->count; ++a)
            for (int32_t b = first; b < links->count; ++b)
                for (int32_t side = 0; side < 2; ++side)
                    if (a != b && links->links[a].neighbour[side] == links->links[b].neighbour[side] &&
                        links->links[a].edgePoint != links->links[b].edgePoint)
                        links->links[a].hub[side] = true;
    }
    sortByPoint(
        links->count, m.pointCount, [&](int32_t i) { return links->links[i].edgePoint; }, links->byEdgePoint,
        links->edgeStart);
    sortByPoint(
        2 * links->count, m.pointCount, [&](int32_t i) { return links->links[i / 2].neighbour[i % 2]; },
        links->byNeighbour, links->neighbourStart);
    for (int32_t n = 0; n < m.pointCount; ++n) links->cornerPatches[n] = 0;
    for (int32_t p = 0; p < m.patchCount; ++p) {
        int32_t corners[4] = {m.patchPoints[p][0], m.patchPoints[p][3], m.patchPoints[p][12], m.patchPoints[p][15]};
        for (int32_t c = 0; c < 4; ++c) {
            bool counted = false;  // once per patch, even where a patch's corners are one point
            for (int32_t d = 0; d < c; ++d) counted = counted || corners[d] == corners[c];
            uint8_t& n = links->cornerPatches[corners[c]];
            if (!counted && n < 255) ++n;
        }
    }
}

int32_t keepTangents(const Model& m, const SeamLinks& links, int32_t dragged, const ControlPoint& to, PointMove* moves) {
    if (!scratch.cleared) {
        for (int32_t& slot : scratch.moveOf) slot = -1;
        scratch.cleared = true;
    }
    int32_t count = 0;
    auto moved = [&](int32_t n) { return scratch.moveOf[n] >= 0; };
    auto move = [&](int32_t n, const ControlPoint& where) {
        scratch.moveOf[n] = count;
        moves[count++] = {n, where};
    };
    auto now = [&](int32_t n) { return moved(n) ? moves[scratch.moveOf[n]].to : m.points[n]; };
    auto translate = [&](int32_t n, const Vector& by) {
        if (!moved(n)) move(n, plus(m.points[n], by, 1.0));
    };

    move(dragged, to);
    // A corner of more than two patches takes its whole neighbourhood along.
    if (links.cornerPatches[dragged] > 2) {
        const Vector by = minus(to, m.points[dragged]);
        constexpr int32_t kCorners[4][4] = {{0, 1, 4, 5}, {3, 2, 7, 6}, {12, 13, 8, 9}, {15, 14, 11, 10}};
        for (int32_t p = 0; p < m.patchCount; ++p)
            for (const auto& corner : kCorners)
                if (m.patchPoints[p][corner[0]] == dragged)
                    for (int32_t k = 1; k < 4; ++k) translate(m.patchPoints[p][corner[k]], by);
    }
    // Each moved point, in the order they moved, passes its move on. A mirror through an
    // edge point that is itself a neighbour across another seam waits until nothing else
    // is left to move: that edge point may yet move with its other seam (a tangent plane
    // moved whole), and the line through it is then kept from there.
    int32_t waiting = 0, nextWaiting = 0;
    // `other` onto the line from `from` through `pivot`, as they are now, at the ratio of
    // its distance from the pivot to `from`'s before the drag.
    auto keepLine = [&](int32_t pivot, int32_t from, int32_t other) {
        const double near = length(minus(m.points[from], m.points[pivot]));
        if (moved(other) || near == 0.0) return;  // no line to keep
        const double ratio = length(minus(m.points[other], m.points[pivot])) / near;
        move(other, plus(now(pivot), minus(now(from), now(pivot)), -ratio));
    };
    auto mirrorThrough = [&](int32_t entry) {
        const SeamLink& link = links.links[entry / 2];
        if (!moved(link.edgePoint)) keepLine(link.edgePoint, link.neighbour[entry % 2], link.neighbour[1 - entry % 2]);
    };
    for (int32_t at = 0; at < count || nextWaiting < waiting;) {
        if (at == count) {
            mirrorThrough(scratch.waiting[nextWaiting++]);
            continue;
        }
        const int32_t n = moves[at].point;
        const Vector by = minus(moves[at].to, m.points[n]);
        ++at;
        for (int32_t i = links.edgeStart[n]; i < links.edgeStart[n + 1]; ++i) {
            const SeamLink& link = links.links[links.byEdgePoint[i]];
            if (!link.hub[0] && !link.hub[1]) {
                translate(link.neighbour[0], by);
                translate(link.neighbour[1], by);
            } else if (link.hub[0] != link.hub[1]) {
                // A hub stays: the other neighbour goes onto the line from it through the
                // moved edge point.
                const int side = link.hub[0] ? 0 : 1;
                keepLine(n, link.neighbour[side], link.neighbour[1 - side]);
            }
        }
        for (int32_t i = links.neighbourStart[n]; i < links.neighbourStart[n + 1]; ++i) {
            const int32_t entry = links.byNeighbour[i];
            const int32_t e = links.links[entry / 2].edgePoint;
            if (links.neighbourStart[e] != links.neighbourStart[e + 1]) {
                scratch.waiting[waiting++] = entry;
            } else {
                mirrorThrough(entry);
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) scratch.moveOf[moves[i].point] = -1;
    return count;
}
