#include "tessellation/seam_continuity.h"

#include <gtest/gtest.h>

#include "model_fixtures.h"
#include "seam_fixtures.h"

namespace {

Model model;
SharedEdges shared;

SeamMeasure onlySeam(const std::vector<PatchPoints>& patches) {
    weld(patches, &model);
    findSharedEdges(model, &shared);
    EXPECT_EQ(shared.count, 1);
    return measureSeam(model, shared.edges[0]);
}

TEST(SeamContinuity, ACreaseOfTenDegreesMeasuresTenDegrees) {
    const SeamMeasure m = onlySeam(creaseOfTenDegrees());
    EXPECT_EQ(m.gap, 0.0);
    EXPECT_NEAR(m.angleDegrees, 10.0, 1e-6);
    EXPECT_EQ(m.leftOut, 0);
    EXPECT_EQ(judgeSeam(m, defaultTolerances(model)), Continuity::G0);
    // Within a wider angle it is tangent; both sides are flat, so curvature-continuous.
    ContinuityTolerances wide = defaultTolerances(model);
    wide.angleDegrees = 10.001;
    EXPECT_EQ(m.curvatureDifference, 0.0);
    EXPECT_EQ(judgeSeam(m, wide), Continuity::G2);
}

TEST(SeamContinuity, APatchSplitInTwoIsCurvatureContinuousWithNoGapEitherWayRound) {
    for (bool reversed : {false, true}) {
        const SeamMeasure m = onlySeam(splitAtHalf(reversed));
        EXPECT_EQ(m.gap, 0.0) << reversed;
        EXPECT_LT(m.angleDegrees, 1e-9) << reversed;
        EXPECT_LT(m.curvatureDifference, 1e-9) << reversed;
        EXPECT_EQ(m.leftOut, 0);
        EXPECT_EQ(judgeSeam(m, defaultTolerances(model)), Continuity::G2) << reversed;
    }
}

TEST(SeamContinuity, SamplesAtACollapsedEdgeAreLeftOutAndCounted) {
    const SeamMeasure m = onlySeam(coneQuarters());
    EXPECT_EQ(m.leftOut, 1);  // the apex, where the meridian's cross tangent vanishes
    EXPECT_EQ(m.gap, 0.0);
    EXPECT_LT(m.angleDegrees, 45.0);
}

TEST(SeamContinuity, ATangentButBentSeamIsG1) {
    // The split patch with the second half's inner columns pushed along the cross tangent
    // (collinear, twice as far): still tangent, but no longer of one curvature.
    std::vector<PatchPoints> patches = splitAtHalf(false);
    for (int r = 0; r < 4; ++r) {
        const ControlPoint e = patches[1][4 * r], n = patches[1][4 * r + 1];
        patches[1][4 * r + 1] = {2 * n.x - e.x, 2 * n.y - e.y, 2 * n.z - e.z};
    }
    const SeamMeasure m = onlySeam(patches);
    EXPECT_LT(m.angleDegrees, 1e-9);
    EXPECT_GT(m.curvatureDifference, 0.05);
    EXPECT_EQ(judgeSeam(m, defaultTolerances(model)), Continuity::G1);
}

TEST(SeamContinuity, TheSmoothGridIsTangentEverywhere) {
    buildSmoothGridModel(model, 3, 3);
    findSharedEdges(model, &shared);
    ASSERT_EQ(shared.count, 12);
    for (int32_t i = 0; i < shared.count; ++i) {
        const Continuity c = judgeSeam(measureSeam(model, shared.edges[i]), defaultTolerances(model));
        EXPECT_GE(c, Continuity::G1) << i;
    }
}

TEST(SeamContinuity, TheVerdictsFollowTheTolerances) {
    const ContinuityTolerances t = {1.0, 0.5, 0.25};
    const struct {
        SeamMeasure measure;
        Continuity expected;
    } kCases[] = {
        {{0.0, 0.0, 0.0, 0}, Continuity::G2},
        {{1.0, 0.5, 0.25, 0}, Continuity::G2},  // within is at most
        {{1.0, 0.5, 0.3, 0}, Continuity::G1},
        {{1.0, 0.6, 0.0, 0}, Continuity::G0},
        {{1.5, 0.0, 0.0, 0}, Continuity::None},
        {{0.0, 0.0, 0.0, kSeamSamples}, Continuity::G0},  // no sample had both normals
    };
    for (const auto& c : kCases) EXPECT_EQ(judgeSeam(c.measure, t), c.expected) << c.measure.gap << " " << c.measure.angleDegrees;
}

TEST(SeamContinuity, TheEdgeCurveReadsTheSameEitherWay) {
    const ControlPoint p[4] = {{0.1f, 3.0f, -7.0f}, {1.3f, 2.2f, 5.5f}, {-4.0f, 0.7f, 1.0f}, {9.9f, -1.0f, 0.3f}};
    const ControlPoint* forward[4] = {&p[0], &p[1], &p[2], &p[3]};
    const ControlPoint* backward[4] = {&p[3], &p[2], &p[1], &p[0]};
    for (int32_t i = 0; i < kSeamSamples; ++i) {
        const Point3 a = edgeCurvePoint(forward, seamParameter(i));
        const Point3 b = edgeCurvePoint(backward, 1.0 - seamParameter(i));
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i;
    }
    const Point3 end = edgeCurvePoint(forward, 1.0);
    EXPECT_EQ(end.x, static_cast<double>(p[3].x));
}

}  // namespace
