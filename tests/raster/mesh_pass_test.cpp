/*
 * Checks how mesh vertices become shaded corners and then pixels. A test overwrites the whole of
 * gridMesh through layGrid, then either takes its colour box and shades single corners against it,
 * or draws the mesh and reads the frame and depth images back. Mesh and images are shared globals,
 * so the fixture calls resetEverything before each test.
 */
#include "raster/mesh_pass.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class MeshPassTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }

    // A regular grid at depth z: vertex 16 i + j at (x0 + i xSpacing, y0 + j ySpacing).
    static void layGrid(float xSpacing, float ySpacing, float z, float x0 = 0, float y0 = 0) {
        for (int i = 0; i < kSamples; ++i)
            for (int j = 0; j < kSamples; ++j)
                gridMesh.vertices[16 * i + j] = MeshVertex{x0 + xSpacing * i, y0 + ySpacing * j, z};
    }
};

TEST_F(MeshPassTest, ChannelIsDistanceTimesRangeOver255) {
    struct Case {
        float range, distance;
        int channel;  // before saturation, which the span filler applies
    } cases[] = {
        {480, 135, 254}, {480, 136, 256}, {255, 100, 100}, {255, 255, 255},
        {510, 127, 254}, {510, 128, 256}, {480, 0, 0},     {0, 0, 0},
        {5000, 5000, 98039 - 65536},  // kept modulo 2^16
        {3e9f, 3e9f, 0},              // beyond the 32-bit range
    };
    for (const Case& c : cases) {
        layGrid(0, 0, 0);
        // With the other vertices at the origin, this one stretches the box from 0 to range on all
        // three axes, so the three channels must agree. For range 480 and distance 135 the product
        // 64800 over 255 gives 254.
        gridMesh.vertices[255] = MeshVertex{c.range, c.range, c.range};
        const ColourBox box = colourBox();
        const ShadedVertex v = shadeCorner(MeshVertex{c.distance, c.distance, c.distance}, box);
        EXPECT_EQ(v.red, c.channel) << c.range << " " << c.distance;
        EXPECT_EQ(v.green, c.channel) << c.range << " " << c.distance;
        EXPECT_EQ(v.blue, c.channel) << c.range << " " << c.distance;
    }
}

TEST_F(MeshPassTest, CornerPositionsAreOffsetAndSaturateToTheMinimum) {
    layGrid(1, 1, 1);
    const ColourBox box = colourBox();
    const ShadedVertex a = shadeCorner(MeshVertex{-600, 100, -7}, box);
    // x and y are moved by 500 to put the model's origin at the image centre, while z is kept as
    // it is.
    EXPECT_EQ(a.x, -100);
    EXPECT_EQ(a.y, 600);
    EXPECT_EQ(a.z, -7);
    const ShadedVertex b = shadeCorner(MeshVertex{40000, -40000, 1e10f}, box);
    EXPECT_EQ(b.x, -32768);
    EXPECT_EQ(b.y, -32768);
    EXPECT_EQ(b.z, -32768);
}

TEST_F(MeshPassTest, FlatDepthGivesNoBlueAndLowestXGivesNoRed) {
    // The lowest x of -150 lands on screen column 350. Since z is constant, its range is 0 and so
    // is each blue product.
    layGrid(20, 20, 42, -150, -150);
    drawFilledMesh();
    bool anyDrawn = false;
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c) {
            if (pixelAt(c, r) == kClearPixel) continue;
            anyDrawn = true;
            ASSERT_EQ(blueAt(c, r), 0) << c << "," << r;
            ASSERT_EQ(pickByteAt(c, r), kNoPick);
        }
    EXPECT_TRUE(anyDrawn);
    // The column of lowest x (screen column 350) starts every span with red 0.
    EXPECT_EQ(redAt(350, 400), 0);
    // Depths are stored with 8 fraction bits, hence the factor 256.
    EXPECT_EQ(depthImage.depth[400 * kImageSize + 350], 42 * 256);
    EXPECT_EQ(depthImage.depth[0], kDepthClear);  // cleared where nothing was drawn
}

TEST_F(MeshPassTest, MeshFarOffTheImageDrawsNothingAndNeverWritesOutside) {
    const float offsets[][2] = {{-5000, 0}, {0, -5000}, {5000, 0}, {0, 5000}, {1e9f, 1e9f}, {-1e9f, 40000}};
    for (const auto& o : offsets) {
        // Each offset starts from fresh images, so a failure names the offset that drew.
        resetEverything();
        layGrid(7, 7, 0, o[0], o[1]);
        drawFilledMesh();
        EXPECT_EQ(changedPixelCount(), 0) << o[0] << "," << o[1];
    }
}

}  // namespace
