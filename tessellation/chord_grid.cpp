#include "tessellation/chord_grid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

struct Bends {
    double uu, uv, vv;  // bounds of |S_uu|, |S_uv|, |S_vv|
};

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

Bends bendsOf(const ControlPoint* p) {
    Bends bends{0, 0, 0};
    const auto at = [p](int row, int column) { return p[4 * row + column]; };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (column < 2) {
                const ControlPoint a = at(row, column), b = at(row, column + 1), c = at(row, column + 2);
                bends.uu = std::max(bends.uu, length(double(a.x) - 2.0 * b.x + c.x, double(a.y) - 2.0 * b.y + c.y,
                                                     double(a.z) - 2.0 * b.z + c.z));
            }
            if (row < 2) {
                const ControlPoint a = at(row, column), b = at(row + 1, column), c = at(row + 2, column);
                bends.vv = std::max(bends.vv, length(double(a.x) - 2.0 * b.x + c.x, double(a.y) - 2.0 * b.y + c.y,
                                                     double(a.z) - 2.0 * b.z + c.z));
            }
            if (row < 3 && column < 3) {
                const ControlPoint a = at(row, column), b = at(row, column + 1), c = at(row + 1, column),
                                   d = at(row + 1, column + 1);
                bends.uv = std::max(bends.uv, length(double(d.x) - b.x - c.x + a.x, double(d.y) - b.y - c.y + a.y,
                                                     double(d.z) - b.z - c.z + a.z));
            }
        }
    }
    return {6 * bends.uu, 9 * bends.uv, 6 * bends.vv};
}

// The fewest quads down for `across` quads along u, or 0 when no count is enough.
int64_t downFor(const Bends& b, int32_t across, double tolerance, int32_t maxSteps) {
    const double h = 1.0 / across;
    const double room = 8 * tolerance - b.uu * h * h;  // left for the v terms
    if (room < 0) return 0;
    // Mvv k^2 + 2 Muv h k <= room, for k = 1/down: the larger root of the quadratic.
    double k;
    if (b.vv > 0) {
        k = (-b.uv * h + std::sqrt(b.uv * h * b.uv * h + b.vv * room)) / b.vv;
    } else if (b.uv > 0) {
        k = room / (2 * b.uv * h);
    } else {
        return 1;
    }
    if (!(k > 0)) return 0;
    int64_t down = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(1.0 / k - 1e-9)));
    // The root's rounding: step up until the bound itself holds.
    while (down <= maxSteps) {
        const double kk = 1.0 / static_cast<double>(down);
        if (b.uu * h * h + 2 * b.uv * h * kk + b.vv * kk * kk <= 8 * tolerance) return down;
        ++down;
    }
    return 0;
}

struct Ties {
    int32_t parent[2 * kMaxPatches];  // variable 2p: patch p's across, 2p + 1: its down
    int32_t find(int32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    }
    void join(int32_t a, int32_t b) { parent[find(a)] = find(b); }
};
Ties ties;

struct EdgeKey {
    int32_t points[4];  // in the smaller of its two directions
    int32_t variable;
};
EdgeKey edges[4 * kMaxPatches];

}  // namespace

bool chordGrid(const ControlPoint* points, double tolerance, int32_t maxSteps, PatchGrid* grid) {
    const Bends bends = bendsOf(points);
    int64_t best = 0;
    for (int32_t across = 1; across <= maxSteps; ++across) {
        const int64_t down = downFor(bends, across, tolerance, maxSteps);
        if (down == 0) continue;
        if (best == 0 || across * down < best) {
            best = across * down;
            *grid = {across, static_cast<int32_t>(down)};
        }
        if (down == 1) break;  // more along u only adds quads
    }
    return best != 0;
}

bool modelChordGrids(const Model& model, double tolerance, int32_t maxSteps, PatchGrid* grids, int32_t* failedPatch) {
    // A vertex's rounding to a float moves it by at most half a unit in the last place of
    // its largest coordinate, in each of three coordinates.
    double largest = 0;
    for (int32_t i = 0; i < model.pointCount; ++i) {
        const ControlPoint& p = model.points[i];
        largest = std::max({largest, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    }
    const double rounding = std::sqrt(3.0) * largest * FLT_EPSILON;
    const double meshTolerance = tolerance - rounding;
    int32_t edgeCount = 0;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        ControlPoint points[kPointCount];
        for (int k = 0; k < kPointCount; ++k) points[k] = model.points[model.patchPoints[p][k]];
        if (meshTolerance <= 0 || !chordGrid(points, meshTolerance, maxSteps, &grids[p])) {
            *failedPatch = p;
            return false;
        }
        ties.parent[2 * p] = 2 * p;
        ties.parent[2 * p + 1] = 2 * p + 1;
        // The rows v = 0 and v = 1 run along u (the across count), the columns along v.
        const int kEdges[4][4] = {{0, 1, 2, 3}, {12, 13, 14, 15}, {0, 4, 8, 12}, {3, 7, 11, 15}};
        for (int e = 0; e < 4; ++e) {
            int32_t forward[4], backward[4];
            for (int i = 0; i < 4; ++i) {
                forward[i] = model.patchPoints[p][kEdges[e][i]];
                backward[3 - i] = forward[i];
            }
            if (forward[0] == forward[1] && forward[1] == forward[2] && forward[2] == forward[3]) continue;  // one point
            EdgeKey& key = edges[edgeCount++];
            std::memcpy(key.points, std::lexicographical_compare(backward, backward + 4, forward, forward + 4) ? backward : forward,
                        sizeof key.points);
            key.variable = 2 * p + (e < 2 ? 0 : 1);
        }
    }
    std::sort(edges, edges + edgeCount, [](const EdgeKey& a, const EdgeKey& b) {
        return std::lexicographical_compare(a.points, a.points + 4, b.points, b.points + 4);
    });
    for (int32_t i = 1; i < edgeCount; ++i) {
        if (std::equal(edges[i].points, edges[i].points + 4, edges[i - 1].points)) ties.join(edges[i].variable, edges[i - 1].variable);
    }
    // Each tied set takes its largest count (kept at its root), then every member takes it.
    static int32_t largestCount[2 * kMaxPatches];
    for (int32_t v = 0; v < 2 * model.patchCount; ++v) largestCount[v] = 0;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        largestCount[ties.find(2 * p)] = std::max(largestCount[ties.find(2 * p)], grids[p].across);
        largestCount[ties.find(2 * p + 1)] = std::max(largestCount[ties.find(2 * p + 1)], grids[p].down);
    }
    for (int32_t p = 0; p < model.patchCount; ++p) {
        grids[p] = {largestCount[ties.find(2 * p)], largestCount[ties.find(2 * p + 1)]};
    }
    return true;
}
