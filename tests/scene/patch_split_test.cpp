// Splitting a patch by de Casteljau's construction: the halves draw the patch's surface,
// the split runs on across the seams it cuts so that the model stays welded, an edge
// drawn into a point stops nothing, and a split past the model's limits is refused.

#include "scene/patch_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "model_fixtures.h"
#include "scene/shared_edges.h"
#include "tessellation/bernstein.h"
#include "tessellation/seam_continuity.h"

namespace {

Model before, after, untouched;
SharedEdges shared;

struct Point {
    double x, y, z;
};

Point surfacePoint(const Model& m, int32_t patch, double u, double v) {
    double wu[4], du[4], wv[4], dv[4];
    bernsteinWeights(u, wu, du);
    bernsteinWeights(v, wv, dv);
    Point s{0, 0, 0};
    for (int32_t k = 0; k < kPointCount; ++k) {
        const ControlPoint& p = m.points[m.patchPoints[patch][k]];
        const double w = wu[k % 4] * wv[k / 4];
        s.x += w * p.x;
        s.y += w * p.y;
        s.z += w * p.z;
    }
    return s;
}

double distance(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The halves of patch `patch`, split in `direction`, draw its surface: the first at
// twice the parameter, the second at twice it less one.
void expectHalvesDrawThePatch(int32_t patch, int32_t second, SplitDirection direction) {
    for (int32_t i = 0; i <= 8; ++i) {
        for (int32_t j = 0; j <= 8; ++j) {
            const double s = i / 8.0, t = j / 8.0;  // s along the split direction
            const Point whole = direction == SplitDirection::kU ? surfacePoint(before, patch, s, t)
                                                                : surfacePoint(before, patch, t, s);
            const int32_t half = s <= 0.5 ? patch : second;
            const double h = s <= 0.5 ? 2 * s : 2 * s - 1;
            const Point part = direction == SplitDirection::kU ? surfacePoint(after, half, h, t)
                                                               : surfacePoint(after, half, t, h);
            EXPECT_LT(distance(whole, part), 1e-4) << patch << " " << s << " " << t;
        }
    }
}

int32_t sharedEdgeCount(const Model& m) {
    findSharedEdges(m, &shared);
    return shared.count;
}

TEST(PatchSplit, TheSplitRunsThroughTheColumnOfPatchesAndKeepsTheModelWelded) {
    // Three patches across, two down, every second one running right to left.
    for (const SplitDirection direction : {SplitDirection::kU, SplitDirection::kV}) {
        buildGridModel(before, 3, 2, 300.0f, 200.0f, true);
        const int32_t seams = sharedEdgeCount(before);
        const SplitResult result = splitPatch(before, 1, direction, &after);
        ASSERT_EQ(result.outcome, SplitOutcome::kSplit);
        // A u split cuts the patch's v = 0 and v = 1 edges: it runs on to the patch below;
        // a v split cuts its u edges, to both neighbours in its row (one meets it reversed).
        const int32_t split = direction == SplitDirection::kU ? 2 : 3;
        EXPECT_EQ(result.patchesSplit, split);
        EXPECT_EQ(after.patchCount, 6 + split);
        EXPECT_EQ(result.patchCount, after.patchCount);
        EXPECT_EQ(result.pointCount, after.pointCount);
        EXPECT_TRUE(validModel(after));
        // Each split adds the seam between its halves, and each cut seam becomes two.
        EXPECT_EQ(sharedEdgeCount(after), seams + split + (split - 1));
        // Five new points on each cut edge, once where two patches share it, and ten inside
        // each split patch, less the two inner points of each split line, which no patch
        // uses any more; every point is some patch's.
        EXPECT_EQ(after.pointCount, before.pointCount + 6 * split + 3 * (split + 1));
        std::vector<uint8_t> used(static_cast<size_t>(after.pointCount), 0);
        for (int32_t p = 0; p < after.patchCount; ++p)
            for (const int32_t n : after.patchPoints[p]) used[static_cast<size_t>(n)] = 1;
        EXPECT_EQ(std::count(used.begin(), used.end(), 1), after.pointCount);
        // The patches not split keep their points' numbers and bits.
        for (int32_t p = 0; p < before.patchCount; ++p) {
            if (std::memcmp(after.patchPoints[p], before.patchPoints[p], sizeof before.patchPoints[p]) != 0) continue;
            for (const int32_t n : before.patchPoints[p])
                EXPECT_EQ(std::memcmp(&after.points[n], &before.points[n], sizeof(ControlPoint)), 0) << p;
        }
        // Patch 1's second half follows those of the split patches before it.
        expectHalvesDrawThePatch(1, direction == SplitDirection::kU ? 6 : 7, direction);
        // The new seams join their halves exactly: no gap, and smooth to the second order
        // (on a bowl, curved everywhere: the measure of curvature needs it away from 0).
        for (int32_t n = 0; n < before.pointCount; ++n) {
            ControlPoint& p = before.points[n];
            p.z = (p.x * p.x + p.y * p.y) / 400.0f;
        }
        ASSERT_EQ(splitPatch(before, 1, direction, &after).outcome, SplitOutcome::kSplit);
        findSharedEdges(after, &shared);
        const ContinuityTolerances tolerances = defaultTolerances(after);
        int32_t newSeams = 0;
        for (int32_t e = 0; e < shared.count; ++e) {
            const SharedEdge& edge = shared.edges[e];
            if (edge.patch[1] < 6) continue;
            // Between a first half (a patch of the model before) and a second (after them).
            const bool halves = edge.patch[0] < 6 && edge.patch[1] >= 6 &&
                                (direction == SplitDirection::kU
                                     ? edge.edge[0] == PatchEdge::U1 && edge.edge[1] == PatchEdge::U0
                                     : edge.edge[0] == PatchEdge::V1 && edge.edge[1] == PatchEdge::V0);
            if (!halves) continue;
            const SeamMeasure measure = measureSeam(after, edge);
            EXPECT_EQ(measure.gap, 0.0);
            EXPECT_EQ(judgeSeam(measure, tolerances), Continuity::G2)
                << measure.angleDegrees << " " << measure.curvatureDifference << " " << edge.patch[0];
            ++newSeams;
        }
        EXPECT_EQ(newSeams, split);
    }
}

TEST(PatchSplit, AnEdgeDrawnIntoAPointStopsNothingAndStaysThatPoint) {
    // Two patches whose v = 0 edges are both the one point 0, as at a teapot's lid.
    before = Model{};
    before.patchCount = 2;
    before.pointCount = 1 + 2 * 12;
    before.points[0] = ControlPoint{0.0f, 0.0f, 10.0f};
    for (int32_t p = 0; p < 2; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            const int32_t n = k < 4 ? 0 : 1 + p * 12 + (k - 4);
            before.patchPoints[p][k] = n;
            if (n != 0) before.points[n] = ControlPoint{static_cast<float>(k % 4) * (p ? -1.0f : 1.0f), static_cast<float>(k / 4), 0.0f};
        }
    }
    const SplitResult result = splitPatch(before, 0, SplitDirection::kU, &after);
    ASSERT_EQ(result.outcome, SplitOutcome::kSplit);
    EXPECT_EQ(result.patchesSplit, 1);
    EXPECT_EQ(after.patchCount, 3);
    // The v = 1 edge's five and the ten inside, less the six inner points no patch uses now.
    EXPECT_EQ(after.pointCount, before.pointCount + 10 + 5 - 6);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(after.patchPoints[0][k], 0);
        EXPECT_EQ(after.patchPoints[2][k], 0);
    }
    expectHalvesDrawThePatch(0, 2, SplitDirection::kU);
}

TEST(PatchSplit, ASplitPastTheLimitsOrAcrossItselfIsRefusedAndChangesNothing) {
    buildSeparatePatches(before, kMaxPatches);
    after = Model{};
    untouched = after;
    SplitResult result = splitPatch(before, 5, SplitDirection::kV, &after);
    EXPECT_EQ(result.outcome, SplitOutcome::kTooManyPatches);
    EXPECT_EQ(result.patchCount, kMaxPatches + 1);
    EXPECT_EQ(std::memcmp(&after, &untouched, sizeof after), 0);
    char text[200];
    EXPECT_STREQ(splitRefusal(result, text, sizeof text),
                 "the split would make 1025 patches (1 split across the seams), more than the 1024 a model may have");
    // The points' limit too: a split of a lone patch adds twelve points (five on each cut
    // edge and ten inside, less the eight inner points of its lines), one more than the
    // room these 1,000 patches leave.
    buildSeparatePatches(before, 1000);
    before.pointCount = kMaxModelPoints - 11;
    result = splitPatch(before, 5, SplitDirection::kV, &after);
    EXPECT_EQ(result.outcome, SplitOutcome::kTooManyPoints);
    EXPECT_EQ(result.pointCount, kMaxModelPoints + 1);
    EXPECT_EQ(std::memcmp(&after, &untouched, sizeof after), 0);
    buildSeparatePatches(before, 1000);
    EXPECT_EQ(splitPatch(before, 5, SplitDirection::kV, &after).outcome, SplitOutcome::kSplit);
    EXPECT_EQ(after.patchCount, 1001);
    after = untouched;
    // A patch whose edge v = 0 is its own edge u = 0 would have to split both ways.
    before = Model{};
    before.patchCount = 1;
    before.pointCount = 16;
    for (int32_t k = 0; k < kPointCount; ++k) {
        before.patchPoints[0][k] = k % 4 == 0 ? k / 4 : k;
        before.points[k] = ControlPoint{static_cast<float>(k % 4), static_cast<float>(k / 4), static_cast<float>(k % 3)};
    }
    after = untouched;
    result = splitPatch(before, 0, SplitDirection::kU, &after);
    EXPECT_EQ(result.outcome, SplitOutcome::kCrossesItself);
    EXPECT_EQ(std::memcmp(&after, &untouched, sizeof after), 0);
}

}  // namespace
