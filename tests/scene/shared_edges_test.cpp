#include "scene/shared_edges.h"

#include <gtest/gtest.h>

#include "model_fixtures.h"
#include "seam_fixtures.h"

namespace {

Model model;
SharedEdges shared;

TEST(SharedEdges, EdgesNameTheirPointsAlongTheirOwnParameter) {
    const struct {
        PatchEdge edge;
        const char* name;
        int32_t points[4], inward[4];
    } kCases[] = {
        {PatchEdge::U0, "u0", {0, 4, 8, 12}, {1, 5, 9, 13}},
        {PatchEdge::U1, "u1", {3, 7, 11, 15}, {2, 6, 10, 14}},
        {PatchEdge::V0, "v0", {0, 1, 2, 3}, {4, 5, 6, 7}},
        {PatchEdge::V1, "v1", {12, 13, 14, 15}, {8, 9, 10, 11}},
    };
    for (const auto& c : kCases) {
        EXPECT_STREQ(patchEdgeName(c.edge), c.name);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(edgeNetIndex(c.edge, i, 0), c.points[i]) << c.name;
            EXPECT_EQ(edgeNetIndex(c.edge, i, 1), c.inward[i]) << c.name;
        }
    }
}

TEST(SharedEdges, AGridSharesEachInnerEdgeOnceInOrder) {
    buildGridModel(model, 3, 2, 300.0f, 200.0f);
    findSharedEdges(model, &shared);
    ASSERT_TRUE(shared.complete);
    ASSERT_EQ(shared.count, 2 * 2 + 3 * 1);  // two seams across in each row, three down
    const SharedEdge& first = shared.edges[0];
    EXPECT_EQ(first.patch[0], 0);
    EXPECT_EQ(first.patch[1], 1);
    EXPECT_EQ(first.edge[0], PatchEdge::U1);
    EXPECT_EQ(first.edge[1], PatchEdge::U0);
    EXPECT_FALSE(first.reversed);
    EXPECT_EQ(shared.edges[1].patch[1], 3);  // patch 1's v1 meets patch 4's v0
    EXPECT_EQ(shared.edges[1].edge[0], PatchEdge::V1);
    for (int32_t i = 1; i < shared.count; ++i) {
        const SharedEdge& a = shared.edges[i - 1];
        const SharedEdge& b = shared.edges[i];
        EXPECT_TRUE(a.patch[0] < b.patch[0] || (a.patch[0] == b.patch[0] && a.edge[0] <= b.edge[0]));
    }
}

TEST(SharedEdges, EdgesMeetingTheOtherWayAreFoundReversed) {
    buildGridModel(model, 2, 1, 200.0f, 100.0f, true);  // the second patch's columns run back
    findSharedEdges(model, &shared);
    ASSERT_EQ(shared.count, 1);
    EXPECT_EQ(shared.edges[0].edge[0], PatchEdge::U1);
    EXPECT_EQ(shared.edges[0].edge[1], PatchEdge::U1);
    EXPECT_FALSE(shared.edges[0].reversed);

    weld(splitAtHalf(true), &model);
    findSharedEdges(model, &shared);
    ASSERT_EQ(shared.count, 1);
    EXPECT_EQ(shared.edges[0].edge[0], PatchEdge::U1);
    EXPECT_EQ(shared.edges[0].edge[1], PatchEdge::U0);
    EXPECT_TRUE(shared.edges[0].reversed);
}

TEST(SharedEdges, AnEdgeDrawnIntoOnePointIsNoEdge) {
    weld(coneQuarters(), &model);  // both v0 edges are the apex
    EXPECT_TRUE(edgeCollapsed(model, 0, PatchEdge::V0));
    EXPECT_FALSE(edgeCollapsed(model, 0, PatchEdge::U1));
    findSharedEdges(model, &shared);
    ASSERT_EQ(shared.count, 1);
    EXPECT_EQ(shared.edges[0].edge[0], PatchEdge::U1);
    EXPECT_EQ(shared.edges[0].edge[1], PatchEdge::U0);

    // Four different point numbers at one place are one place too (an index-format file
    // may give a pole four vertices).
    model.pointCount += 3;
    for (int32_t i = 1; i < 4; ++i) {
        model.points[model.pointCount - i] = model.points[model.patchPoints[1][0]];
        model.patchPoints[1][i] = model.pointCount - i;
    }
    EXPECT_TRUE(edgeCollapsed(model, 1, PatchEdge::V0));
}

TEST(SharedEdges, EveryPairOfAnEdgeThreePatchesShareIsOneSharedEdge) {
    std::vector<PatchPoints> patches = splitAtHalf(false);
    PatchPoints fin = patches[1];
    for (ControlPoint& p : fin) p.z += 100.0f;
    for (int r = 0; r < 4; ++r) fin[4 * r] = patches[1][4 * r];  // the same u0 edge
    patches.push_back(fin);
    weld(patches, &model);
    findSharedEdges(model, &shared);
    ASSERT_EQ(shared.count, 3);
    EXPECT_EQ(shared.edges[0].patch[1], 1);
    EXPECT_EQ(shared.edges[1].patch[1], 2);
    EXPECT_EQ(shared.edges[2].patch[0], 1);
    EXPECT_EQ(shared.edges[2].patch[1], 2);
}

}  // namespace
