#include "tessellation/patch_evaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "scene/model.h"
#include "scene/view_transform.h"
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
    interaction.mode = DisplayMode::kPositionColours;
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
    // The halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
    for (int n = 0; n < kVertexCount; ++n) expectVertex({n, 2, 4, -2});
}

// Point mode's points are the frame pipeline's to plot: the evaluator draws nothing.
TEST_F(PatchEvaluatorTest, PointModeStoresEverySampleAndDrawsNothing) {
    transformControlPoints();
    gatherPatchView(0);
    clearFrame();
    const uint32_t cleared = frameImage.pixels[0];
    evaluatePatch();  // point mode
    for (uint32_t pixel : frameImage.pixels) ASSERT_EQ(pixel, cleared);
    expectVertex({240, 0, -240, 90});  // the corner u = 1, v = 0 is view point 3
}

TEST_F(PatchEvaluatorTest, SamplesBeyondIntegerRangeBecomeTheMinimum) {
    for (ControlPoint& p : controlNet.view) p = ControlPoint{3e9f, -3e9f, 1e38f};
    evaluatePatch();
    plotSamples(gridMesh.vertices, kVertexCount);
    expectVertex({0, -2147483648.0f, -2147483648.0f, -2147483648.0f});
}

// The box comes with the samples: the least and greatest of each coordinate, samples out
// of range (INT32_MIN) included.
TEST_F(PatchEvaluatorTest, TheBoxIsTheLeastAndGreatestOfEachCoordinate) {
    transformControlPoints();
    gatherPatchView(0);
    ControlPoint nets[3][kPointCount];
    std::memcpy(nets[0], controlNet.view, sizeof nets[0]);
    std::memcpy(nets[1], controlNet.view, sizeof nets[1]);
    nets[1][5] = ControlPoint{3e9f, -1e10f, 2.5f};  // a few samples leave the range
    for (int k = 0; k < kPointCount; ++k) nets[2][k] = ControlPoint{7.5f, -0.5f, 0.0f};
    for (const auto& net : nets) {
        static MeshVertex samples[kVertexCount];
        SampleBox box;
        evaluatePatchSamples(net, samples, &box);
        for (int c = 0; c < 3; ++c) {
            auto coordinate = [c](const MeshVertex& v) { return c == 0 ? v.x : c == 1 ? v.y : v.z; };
            float lo = coordinate(samples[0]), hi = lo;
            for (const MeshVertex& v : samples) {
                lo = std::min(lo, coordinate(v));
                hi = std::max(hi, coordinate(v));
            }
            EXPECT_EQ(box.lo[c], lo) << "coordinate " << c;
            EXPECT_EQ(box.hi[c], hi) << "coordinate " << c;
        }
    }
}

}  // namespace
