#include "tessellation/patch_evaluator.h"

#include <gtest/gtest.h>

#include "scene/model.h"
#include "test_support.h"

namespace {

struct Vertex {
    int n;
    float x, y, z;
};

class PatchEvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }
    static void expectVertex(const Vertex& v) {
        const MeshVertex& m = gridMesh.vertices[v.n];
        EXPECT_EQ(m.x, v.x) << "vertex " << v.n;
        EXPECT_EQ(m.y, v.y) << "vertex " << v.n;
        EXPECT_EQ(m.z, v.z) << "vertex " << v.n;
    }
};

TEST_F(PatchEvaluatorTest, StartingNetGivesTheKnownVertices) {
    transformControlPoints();
    gatherPatchView(0);
    interaction.filled = 1;
    evaluatePatch();
    EXPECT_EQ(gridMesh.vertexCount, 256u);
    const Vertex expected[] = {
        {0, -239, -25, 90}, {1, -238, -24, 80}, {15, 65, 113, 124},
        {16, -235, -49, 90}, {240, 0, -240, 90}, {255, 0, -181, 2},
    };
    for (const Vertex& v : expected) expectVertex(v);
}

TEST_F(PatchEvaluatorTest, EqualPointsGiveTheirRoundedValueWithTiesToEven) {
    for (ControlPoint& p : controlNet.view) p = ControlPoint{2.5f, 3.5f, -2.5f};
    evaluatePatch();
    for (int n = 0; n < kVertexCount; ++n) expectVertex({n, 2, 4, -2});
}

TEST_F(PatchEvaluatorTest, PointModeStoresAndPlotsEverySample) {
    transformControlPoints();
    gatherPatchView(0);
    clearFrame();
    evaluatePatch();
    plotSamples(gridMesh.vertices, kVertexCount);  // point mode
    for (int n = 0; n < kVertexCount; ++n) {
        const MeshVertex& v = gridMesh.vertices[n];
        EXPECT_EQ(pixelAt(static_cast<int>(v.x) + 500, static_cast<int>(v.y) + 500), kSamplePixel) << n;
    }
    expectVertex({240, 0, -240, 90});  // the corner u = 1, v = 0 is view point 3
}

TEST_F(PatchEvaluatorTest, SamplesBeyondIntegerRangeBecomeTheMinimum) {
    for (ControlPoint& p : controlNet.view) p = ControlPoint{3e9f, -3e9f, 1e38f};
    clearFrame();
    evaluatePatch();
    plotSamples(gridMesh.vertices, kVertexCount);
    expectVertex({0, -2147483648.0f, -2147483648.0f, -2147483648.0f});
    EXPECT_EQ(pixelAt(1, 1), kSamplePixel);  // clamped onto the image, not dropped
}

}  // namespace
