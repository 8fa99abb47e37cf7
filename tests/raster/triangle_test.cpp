#include "raster/triangle.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class TriangleTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }
    static int32_t depthAt(int c, int r) { return depthImage.depth[r * kImageSize + c]; }
    static SpanEnd end(int16_t x, int32_t z, uint16_t red, uint16_t green, uint16_t blue) {
        return SpanEnd{x, z, red, green, blue};
    }
};

TEST_F(TriangleTest, CoversRowsFromTopToOneAboveTheBottomCorner) {
    fillTriangle({10, 10, 5, 100, 100, 100}, {20, 10, 5, 100, 100, 100}, {10, 20, 5, 100, 100, 100});
    for (int c = 10; c <= 19; ++c) EXPECT_NE(pixelAt(c, 10), kClearPixel) << c;
    EXPECT_EQ(pixelAt(20, 10), kClearPixel);
    EXPECT_EQ(pixelAt(9, 10), kClearPixel);
    for (int r = 10; r <= 19; ++r) EXPECT_NE(pixelAt(10, r), kClearPixel) << r;
    for (int c = 0; c < 30; ++c) EXPECT_EQ(pixelAt(c, 20), kClearPixel) << c;
    EXPECT_EQ(pixelAt(10, 10), 0xFF646464u);  // pick byte 255, colour 100
}

TEST_F(TriangleTest, EqualDepthKeepsTheFirstAndNearerWins) {
    fillTriangle({0, 0, 7, 255, 0, 0}, {50, 0, 7, 255, 0, 0}, {0, 50, 7, 255, 0, 0});
    fillTriangle({0, 0, 7, 0, 0, 255}, {50, 0, 7, 0, 0, 255}, {0, 50, 7, 0, 0, 255});
    EXPECT_EQ(pixelAt(5, 5), 0xFFFF0000u);
    fillTriangle({0, 0, 6, 0, 255, 0}, {50, 0, 6, 0, 255, 0}, {0, 50, 6, 0, 255, 0});
    EXPECT_EQ(pixelAt(5, 5), 0xFF00FF00u);
    EXPECT_EQ(depthAt(5, 5), 6 * 256);
}

TEST_F(TriangleTest, ChannelsAboveOneUnitSaturate) {
    fillTriangle({100, 100, 0, 600, 0, 0}, {140, 100, 0, 600, 0, 0}, {100, 140, 0, 0, 0, 0});
    EXPECT_EQ(redAt(101, 101), 255);
}

TEST_F(TriangleTest, RejectsTrianglesAboveOrLeftAndClipsTheRest) {
    fillTriangle({-10, -30, 0, 255, 255, 255}, {50, -20, 0, 255, 255, 255}, {20, -1, 0, 255, 255, 255});
    fillTriangle({-10, 100, 0, 255, 255, 255}, {-50, 200, 0, 255, 255, 255}, {-1, 300, 0, 255, 255, 255});
    fillTriangle({100, 1000, 0, 255, 255, 255}, {500, 1200, 0, 255, 255, 255}, {0, 1300, 0, 255, 255, 255});
    fillTriangle({1000, 100, 0, 255, 255, 255}, {1500, 200, 0, 255, 255, 255}, {1200, 300, 0, 255, 255, 255});
    EXPECT_EQ(changedPixelCount(), 0);
    // Corners all off the image, covering all of it.
    fillTriangle({-3000, -3000, 0, 9, 9, 9}, {5000, -3000, 0, 9, 9, 9}, {-3000, 5000, 0, 9, 9, 9});
    EXPECT_EQ(changedPixelCount(), kPixelCount);
}

TEST_F(TriangleTest, LeftClipStartsWhereTheUnclippedSpanIs) {
    fillSpan(40, end(-5, 0, 0, 0, 0), end(5, 655360, 250, 0, 0));
    EXPECT_EQ(redAt(0, 40), 125);
    EXPECT_EQ(depthAt(0, 40), 327680);
    EXPECT_EQ(pixelAt(5, 40), kClearPixel);
    EXPECT_NE(pixelAt(4, 40), kClearPixel);
}

TEST_F(TriangleTest, ClippedChannelStepsBelowZeroAsZeroNotFullIntensity) {
    fillSpan(41, end(2, 0, 0, 0, 0), end(-1, 0, 0, 0, 1));  // the ends in either order
    EXPECT_EQ(blueAt(0, 41), 0);
    EXPECT_EQ(blueAt(1, 41), 0);
    EXPECT_EQ(pixelAt(2, 41), kClearPixel);
}

TEST_F(TriangleTest, SpanIsClippedOnTheRightAndOutsideRowsAreSkipped) {
    fillSpan(42, end(995, 0, 1, 1, 1), end(1010, 0, 1, 1, 1));
    EXPECT_EQ(changedPixelCount(), 5);
    EXPECT_NE(pixelAt(995, 42), kClearPixel);
    EXPECT_NE(pixelAt(999, 42), kClearPixel);
    fillSpan(-1, end(0, 0, 1, 1, 1), end(100, 0, 1, 1, 1));
    fillSpan(1000, end(0, 0, 1, 1, 1), end(100, 0, 1, 1, 1));
    fillSpan(43, end(7, 0, 1, 1, 1), end(7, 0, 1, 1, 1));
    EXPECT_EQ(changedPixelCount(), 5);
}

TEST_F(TriangleTest, WidestSpanWithExtremeDepthsNeitherTrapsNorOverruns) {
    // The width reads as -1 modulo 2^16 and the depth difference is INT32_MIN: the one
    // quotient that does not fit in 32 bits.
    fillSpan(44, end(-32768, 0, 65535, 0, 0), end(32767, INT32_MIN, 0, 65535, 0));
    fillTriangle({-32768, -32768, -32768, 65535, 65535, 65535}, {32767, 0, 32767, 0, 0, 0},
                 {-32768, 32767, 32767, 65535, 0, 65535});
    SUCCEED();  // reaching here without a trap, under the sanitizers without a report
}

}  // namespace
