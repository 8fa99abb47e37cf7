#include "scene/tangent_keeping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "seam_fixtures.h"
#include "tessellation/seam_continuity.h"

namespace {

Model model;
SharedEdges shared;
SeamLinks links;
PointMove moves[kMaxModelPoints];

void linkModel() {
    findSharedEdges(model, &shared);
    buildSeamLinks(model, shared, &links);
}

int32_t dragTo(int32_t point, const ControlPoint& to) { return keepTangents(model, links, point, to, moves); }

void apply(int32_t count) {
    for (int32_t i = 0; i < count; ++i) model.points[moves[i].point] = moves[i].to;
}

const PointMove* moveOf(int32_t point, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (moves[i].point == point) return &moves[i];
    return nullptr;
}

ControlPoint offset(const ControlPoint& p, float dx, float dy, float dz) { return {p.x + dx, p.y + dy, p.z + dz}; }

// The split patch: its seam's point i is the first half's net index 4i + 3 (the second
// half's 4i), with neighbours 4i + 2 of the first half and 4i + 1 of the second.
int32_t first(int32_t k) { return model.patchPoints[0][k]; }
int32_t second(int32_t k) { return model.patchPoints[1][k]; }

TEST(TangentKeeping, AnEdgePointTakesItsNeighboursAcrossTheSeamAlong) {
    weld(splitAtHalf(false), &model);
    linkModel();
    const int32_t e = first(7);
    const ControlPoint to = offset(model.points[e], 8, -4, 16);
    const int32_t count = dragTo(e, to);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(moves[0].point, e);
    for (int32_t n : {first(6), second(5)}) {
        const PointMove* m = moveOf(n, count);
        ASSERT_NE(m, nullptr) << n;
        EXPECT_EQ(m->to.x, model.points[n].x + 8);
        EXPECT_EQ(m->to.y, model.points[n].y - 4);
        EXPECT_EQ(m->to.z, model.points[n].z + 16);
    }
}

TEST(TangentKeeping, ANeighbourMovesItsMirrorOntoTheLineAtTheOldRatio) {
    weld(splitAtHalf(false), &model);
    linkModel();
    const int32_t e = first(11), a = first(10), b = second(9);
    const double before = std::hypot(model.points[b].x - model.points[e].x, model.points[b].z - model.points[e].z) /
                          std::hypot(model.points[a].x - model.points[e].x, model.points[a].z - model.points[e].z);
    const ControlPoint to = offset(model.points[a], -10, 6, 30);
    const int32_t count = dragTo(a, to);
    ASSERT_EQ(count, 2);
    const ControlPoint mirror = moveOf(b, count)->to, edge = model.points[e];
    // b - e = -ratio (a' - e), each coordinate to float rounding.
    const double ratio = before;
    EXPECT_NEAR(mirror.x - edge.x, -ratio * (to.x - edge.x), 1e-4);
    EXPECT_NEAR(mirror.y - edge.y, -ratio * (to.y - edge.y), 1e-4);
    EXPECT_NEAR(mirror.z - edge.z, -ratio * (to.z - edge.z), 1e-4);
}

TEST(TangentKeeping, ACornerOfFourPatchesTakesItsWholeNeighbourhood) {
    buildSmoothGridModel(model, 2, 2);
    linkModel();
    // The middle of a 7 x 7 lattice: point 3 * 7 + 3.
    const int32_t corner = 24;
    const int32_t count = dragTo(corner, offset(model.points[corner], 0, 0, 40));
    std::set<int32_t> movedPoints;
    for (int32_t i = 0; i < count; ++i) movedPoints.insert(moves[i].point);
    const std::set<int32_t> expected = {16, 17, 18, 23, 24, 25, 30, 31, 32};
    EXPECT_EQ(movedPoints, expected);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(moves[i].to.z, model.points[moves[i].point].z + 40) << moves[i].point;
}

TEST(TangentKeeping, APointAwayFromEverySeamMovesAlone) {
    buildSmoothGridModel(model, 2, 2);
    linkModel();
    EXPECT_EQ(dragTo(8, offset(model.points[8], 1, 2, 3)), 1);  // lattice (1, 1): inside the first patch
}

// Random drags of random points on the smooth grid: with the rules every seam stays
// tangent; moving the point alone breaks some.
TEST(TangentKeeping, RandomDragsKeepEverySeamOfTheSmoothGridTangent) {
    for (bool keeping : {true, false}) {
        buildSmoothGridModel(model, 3, 3);
        linkModel();
        std::mt19937 random(2626);
        std::uniform_real_distribution<float> step(-24.0f, 24.0f);
        int32_t broken = 0;
        for (int drag = 0; drag < 60; ++drag) {
            const int32_t point = static_cast<int32_t>(random() % static_cast<uint32_t>(model.pointCount));
            const ControlPoint to = offset(model.points[point], step(random), step(random), step(random));
            if (keeping) {
                apply(dragTo(point, to));
            } else {
                model.points[point] = to;
            }
            for (int32_t s = 0; s < shared.count; ++s) {
                const Continuity c = judgeSeam(measureSeam(model, shared.edges[s]), defaultTolerances(model));
                broken += c < Continuity::G1;
                if (keeping) {
                    ASSERT_GE(c, Continuity::G1) << "drag " << drag << " of point " << point << ", seam " << s;
                }
            }
        }
        if (!keeping) {
            EXPECT_GT(broken, 0);
        }
    }
}

}  // namespace
