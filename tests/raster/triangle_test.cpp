#include "raster/triangle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "common/exact_math.h"
#include "raster/surface_image.h"
#include "test_support.h"

namespace {

class TriangleTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }
    static int32_t depthAt(int c, int r) { return depthImage.depth[r * kImageSize + c]; }
    // x and the colours are whole units here, but z already carries 8 fraction bits, unlike the z
    // of a ShadedVertex.
    static SpanEnd end(int16_t x, int32_t z, uint16_t red, uint16_t green, uint16_t blue) {
        return SpanEnd{x, z, red, green, blue};
    }
};

TEST_F(TriangleTest, CoversRowsFromTopToOneAboveTheBottomCorner) {
    fillTriangle({10, 10, 5, 100, 100, 100}, {20, 10, 5, 100, 100, 100}, {10, 20, 5, 100, 100, 100});
    // The right end of a span is exclusive: row 10 runs from x = 10 to x = 20 and fills columns 10
    // to 19. Together with the open bottom row this lets neighbouring triangles share an edge
    // without drawing its pixels twice.
    for (int c = 10; c <= 19; ++c) EXPECT_NE(pixelAt(c, 10), kClearPixel) << c;
    EXPECT_EQ(pixelAt(20, 10), kClearPixel);
    EXPECT_EQ(pixelAt(9, 10), kClearPixel);
    for (int r = 10; r <= 19; ++r) EXPECT_NE(pixelAt(10, r), kClearPixel) << r;
    for (int c = 0; c < 30; ++c) EXPECT_EQ(pixelAt(c, 20), kClearPixel) << c;
    EXPECT_EQ(pixelAt(10, 10), 0xFF646464u);  // pick byte 255, colour 100
}

TEST_F(TriangleTest, EqualDepthKeepsTheFirstAndNearerWins) {
    fillTriangle({0, 0, 7, 255, 0, 0}, {50, 0, 7, 255, 0, 0}, {0, 50, 7, 255, 0, 0});
    // Same place and same depth in blue: the depth test is strict, so the red pixels stay. Only
    // the later triangle at depth 6 replaces them.
    fillTriangle({0, 0, 7, 0, 0, 255}, {50, 0, 7, 0, 0, 255}, {0, 50, 7, 0, 0, 255});
    EXPECT_EQ(pixelAt(5, 5), 0xFFFF0000u);
    fillTriangle({0, 0, 6, 0, 255, 0}, {50, 0, 6, 0, 255, 0}, {0, 50, 6, 0, 255, 0});
    EXPECT_EQ(pixelAt(5, 5), 0xFF00FF00u);
    EXPECT_EQ(depthAt(5, 5), 6 * 256);
}

TEST_F(TriangleTest, ChannelsAboveOneUnitSaturate) {
    fillTriangle({100, 100, 0, 600, 0, 0}, {140, 100, 0, 600, 0, 0}, {100, 140, 0, 0, 0, 0});
    // Row 101 is one step of 600 / 40 = 15 below the top, so red is about 585 there. Keeping just
    // its low byte would give 73 instead of 255.
    EXPECT_EQ(redAt(101, 101), 255);
}

TEST_F(TriangleTest, RejectsTrianglesAboveOrLeftAndClipsTheRest) {
    // The four triangles lie wholly above, left of, below and right of the image, in that order.
    fillTriangle({-10, -30, 0, 255, 255, 255}, {50, -20, 0, 255, 255, 255}, {20, -1, 0, 255, 255, 255});
    fillTriangle({-10, 100, 0, 255, 255, 255}, {-50, 200, 0, 255, 255, 255}, {-1, 300, 0, 255, 255, 255});
    fillTriangle({100, 1000, 0, 255, 255, 255}, {500, 1200, 0, 255, 255, 255}, {0, 1300, 0, 255, 255, 255});
    fillTriangle({1000, 100, 0, 255, 255, 255}, {1500, 200, 0, 255, 255, 255}, {1200, 300, 0, 255, 255, 255});
    EXPECT_EQ(changedPixelCount(), 0);
    // Corners all off the image, covering all of it.
    fillTriangle({-3000, -3000, 0, 9, 9, 9}, {5000, -3000, 0, 9, 9, 9}, {-3000, 5000, 0, 9, 9, 9});
    // The slanted side runs along x + y = 2000, so even the last pixel (999, 999), with the sum
    // 1998, is inside.
    EXPECT_EQ(changedPixelCount(), kPixelCount);
}

TEST_F(TriangleTest, LeftClipStartsWhereTheUnclippedSpanIs) {
    // Red climbs 250 over 10 columns, 25 a column, and column 0 is 5 columns in: 125. Depth climbs
    // 65536 a column, giving 327680. Starting the left end's values at column 0 instead would give
    // 0 for both.
    fillSpan(40, end(-5, 0, 0, 0, 0), end(5, 655360, 250, 0, 0));
    EXPECT_EQ(redAt(0, 40), 125);
    EXPECT_EQ(depthAt(0, 40), 327680);
    EXPECT_EQ(pixelAt(5, 40), kClearPixel);
    EXPECT_NE(pixelAt(4, 40), kClearPixel);
}

TEST_F(TriangleTest, ClippedChannelStepsBelowZeroAsZeroNotFullIntensity) {
    // Only columns 0 and 1 remain after the clip. A channel that slipped to -1 and was then read
    // as unsigned would show as full blue.
    fillSpan(41, end(2, 0, 0, 0, 0), end(-1, 0, 0, 0, 1));  // the ends in either order
    EXPECT_EQ(blueAt(0, 41), 0);
    EXPECT_EQ(blueAt(1, 41), 0);
    EXPECT_EQ(pixelAt(2, 41), kClearPixel);
}

TEST_F(TriangleTest, SpanIsClippedOnTheRightAndOutsideRowsAreSkipped) {
    fillSpan(42, end(995, 0, 1, 1, 1), end(1010, 0, 1, 1, 1));
    // Columns 995 to 999 are drawn. The count must still be 5 after the two rows outside the image
    // and the span whose ends coincide.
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
    // The same extremes through the edge walk: rows, columns and depths each differ by up to
    // 65535, more than a signed 16-bit difference can hold.
    fillTriangle({-32768, -32768, -32768, 65535, 65535, 65535}, {32767, 0, 32767, 0, 0, 0},
                 {-32768, 32767, 32767, 65535, 0, 65535});
    SUCCEED();  // reaching here without a trap, under the sanitizers without a report
}

// The walk as the plain row-by-row loop: every row from A to C, visible or not, each
// accumulator stepped once per row. The triangle filler must draw exactly what this draws.
void referenceTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c) {
    // Sorts the corners by row, top first. After b and c are swapped the loop starts again,
    // because the new b may lie above a. Corners on equal rows are not swapped, which also ends
    // the loop.
    for (;;) {
        if (a.y > b.y) std::swap(a, b);
        if (b.y > c.y) {
            std::swap(b, c);
            continue;
        }
        break;
    }
    // A triangle is dropped only when all its corners are left of column 0, or all above row 0.
    // Anything else is walked, and fillSpan discards what falls outside.
    if (a.x < 0 && b.x < 0 && c.x < 0) return;
    if (a.y < 0 && b.y < 0 && c.y < 0) return;
    using Walk = std::array<int32_t, 5>;  // x, z, red, green, blue in 24.8
    auto fields = [](const ShadedVertex& v) { return Walk{v.x, v.z, v.red, v.green, v.blue}; };
    auto start = [&](const ShadedVertex& v) {
        Walk w = fields(v);
        for (int32_t& f : w) f *= 256;
        return w;
    };
    // The change per row along the edge from p to q, in 24.8 and truncated towards zero. A flat
    // edge gets zeros, which avoids a division by 0 and does no harm, as no row is walked along
    // it.
    auto gradient = [&](const ShadedVertex& p, const ShadedVertex& q) {
        Walk g{};
        const int32_t dy = diff16(q.y, p.y);
        if (dy != 0)
            for (int f = 0; f < 5; ++f) g[f] = divTrunc(diff16(fields(q)[f], fields(p)[f]) * 256, dy);
        return g;
    };
    // On very tall triangles the sums leave 32 bits, so the addition has to wrap; plain signed
    // overflow would be undefined.
    auto step = [](Walk& w, const Walk& g) {
        for (int f = 0; f < 5; ++f) w[f] = wrapAdd(w[f], g[f]);
    };
    // Drops the fraction of x and of the colours, rounding down, but passes z on in 24.8 as
    // SpanEnd expects.
    auto end = [](const Walk& w) {
        return SpanEnd{low16(w[0] >> 8), w[1], static_cast<uint16_t>(w[2] >> 8), static_cast<uint16_t>(w[3] >> 8),
                       static_cast<uint16_t>(w[4] >> 8)};
    };
    const Walk ab = gradient(a, b), ac = gradient(a, c), bc = gradient(b, c);
    Walk longEdge = start(a), shortEdge = start(a);
    // Row b.y is left to the second loop, so it is drawn once. With a flat top, as in rows 10, 10
    // and 20, this loop does nothing. Since y stops at c.y at the latest, it never steps past the
    // 16-bit range.
    for (int16_t y = a.y; y < b.y; ++y) {
        fillSpan(y, end(longEdge), end(shortEdge));
        step(longEdge, ac);
        step(shortEdge, ab);
    }
    // The short edge restarts exactly at b, so the truncation error gathered along a-b is not
    // carried on. The long edge keeps its accumulator, as it is one edge from a to c.
    shortEdge = start(b);
    for (int16_t y = b.y; y < c.y; ++y) {
        fillSpan(y, end(longEdge), end(shortEdge));
        step(longEdge, ac);
        step(shortEdge, bc);
    }
}

struct Corners {
    ShadedVertex a, b, c;
};

// Draws the triangles both ways on cleared images; true when both ways give the same
// frame and depth images, bit for bit.
bool drawsAsTheRowByRowWalk(const std::vector<Corners>& triangles) {
    // Static because each image holds a million pixels of 4 bytes, too much to put on the stack
    // comfortably.
    static FrameImage frameByRows;
    static DepthImage depthByRows;
    clearFrame();
    clearDepth();
    for (const Corners& t : triangles) referenceTriangle(t.a, t.b, t.c);
    // The reference result has to be copied out before the clear, since both ways draw into the
    // same global images.
    frameByRows = frameImage;
    depthByRows = depthImage;
    clearFrame();
    clearDepth();
    for (const Corners& t : triangles) fillTriangle(t.a, t.b, t.c);
    return std::memcmp(&frameByRows, &frameImage, sizeof frameImage) == 0 &&
           std::memcmp(&depthByRows, &depthImage, sizeof depthImage) == 0;
}

TEST_F(TriangleTest, WalkingOnlyTheVisibleRowsDrawsWhatEveryRowWould) {
    constexpr int16_t kTop = -32768, kBottom = 32767;
    struct Case {
        const char* what;
        Corners corners;
    };
    const Case cases[] = {
        {"from far above to far below", {{400, -20000, 10, 0, 0, 0}, {900, 300, 500, 200, 100, 50}, {100, 20000, -900, 255, 255, 255}}},
        {"every row of 16 bits", {{300, kTop, 0, 65535, 0, 9}, {700, 10, 32767, 0, 65535, 0}, {-200, kBottom, -32768, 0, 0, 65535}}},
        {"taller than 32,767 rows: the steps wrap", {{-9000, -20000, 100, 10, 20, 30}, {1500, 500, -100, 300, 0, 0}, {30000, 15000, 0, 0, 300, 0}}},
        {"middle corner above the image", {{100, -5000, 0, 0, 0, 0}, {950, -100, 300, 255, 0, 0}, {500, 800, -300, 0, 255, 0}}},
        {"middle corner below the image", {{100, 200, 0, 0, 0, 0}, {950, 5000, 300, 255, 0, 0}, {500, 9000, -300, 0, 255, 0}}},
        {"straddling the left edge", {{-3000, 100, 5, 600, 0, 0}, {400, 500, 5, 0, 600, 0}, {-100, 900, 5, 0, 0, 600}}},
        {"straddling the right edge", {{800, 100, 5, 600, 0, 0}, {4000, 500, 5, 0, 600, 0}, {1200, 900, 5, 0, 0, 600}}},
        {"straddling every edge", {{-3000, -3000, 7, 9, 9, 9}, {5000, -3000, -7, 9, 9, 9}, {-3000, 5000, 7, 9, 9, 9}}},
        {"wholly below", {{100, 1000, 0, 255, 255, 255}, {500, 1200, 0, 255, 255, 255}, {0, 30000, 0, 255, 255, 255}}},
        {"wholly right, tall", {{1000, -16000, 0, 1, 1, 1}, {32767, 0, 0, 1, 1, 1}, {1001, 16000, 0, 1, 1, 1}}},
        {"corners right, taller than 32,767 rows", {{1000, kTop, 0, 1, 1, 1}, {32767, 0, 0, 1, 1, 1}, {1001, kBottom, 0, 1, 1, 1}}},
        {"corners right and left, tall", {{2000, kTop, 0, 1, 1, 1}, {-2000, 100, 0, 1, 1, 1}, {32767, kBottom, 0, 1, 1, 1}}},
        {"last row 999 and first row 0", {{10, 0, 0, 50, 50, 50}, {900, 500, 0, 50, 50, 50}, {20, 1000, 0, 50, 50, 50}}},
        {"flat on row 999", {{10, 999, 0, 50, 50, 50}, {900, 999, 0, 50, 50, 50}, {20, 999, 0, 50, 50, 50}}},
    };
    // Each case is compared on its own cleared images, so a difference cannot be hidden by another
    // triangle.
    for (const Case& c : cases) EXPECT_TRUE(drawsAsTheRowByRowWalk({c.corners})) << c.what;

    // Random corners of every size, drawn over one another so the depth test matters.
    std::mt19937 random(17);
    // The generator's seed is fixed, so a failing batch number leads to the same triangles on the
    // next run.
    for (int batch = 0; batch < 40; ++batch) {
        const int32_t spreads[] = {1200, 5000, 65536};
        std::vector<Corners> triangles;
        for (int n = 0; n < 12; ++n) {
            auto corner = [&] {
                // The spread is drawn anew for each corner, so one triangle can mix a corner near
                // the image with one far away.
                const int32_t spread = spreads[random() % 3];
                // Centred on 500, the middle of the image: a spread of 1200 gives -100 to 1099.
                // With 65536 the largest values pass 32767 and wrap to negative ones in the cast,
                // so every 16-bit value can occur.
                auto coordinate = [&] { return static_cast<int16_t>(static_cast<int32_t>(random() % spread) - spread / 2 + 500); };
                // Braces evaluate their items from left to right, which keeps the random sequence
                // the same with every compiler. Red and blue go somewhat past 255 and green over
                // all 16 bits, so saturation is tested too.
                return ShadedVertex{coordinate(), coordinate(), static_cast<int16_t>(random()),
                                    static_cast<uint16_t>(random() % 700), static_cast<uint16_t>(random()),
                                    static_cast<uint16_t>(random() % 300)};
            };
            triangles.push_back({corner(), corner(), corner()});
        }
        ASSERT_TRUE(drawsAsTheRowByRowWalk(triangles)) << "batch " << batch;
    }
}

// Random triangles over one another, each in a colour of its own (red = its number + 1),
// drawn plain and with the surface image: the depth must be the same bytes, the frame
// kSurfacePixel where the plain frame shows a triangle, and the patch plane must name, at
// every pixel, the triangle whose colour the plain frame shows.
TEST_F(TriangleTest, SurfaceTrianglesDrawTheSameDepthsAndNameTheTriangleEachPixelShows) {
    static FrameImage plainFrame;
    static DepthImage plainDepth;
    std::mt19937 random(29);
    for (int batch = 0; batch < 20; ++batch) {
        std::vector<Corners> triangles;
        for (uint16_t n = 0; n < 40; ++n) {
            auto corner = [&] {
                const int32_t spread = batch % 4 == 0 ? 5000 : 1200;
                auto coordinate = [&] { return static_cast<int16_t>(static_cast<int32_t>(random() % spread) - spread / 2 + 500); };
                ShadedVertex v{coordinate(), coordinate(), static_cast<int16_t>(random() % 2000), static_cast<uint16_t>(n + 1), 0, 0};
                v.u = static_cast<uint16_t>(random() % (kParameterOne + 1));
                v.v = static_cast<uint16_t>(random() % (kParameterOne + 1));
                return v;
            };
            triangles.push_back({corner(), corner(), corner()});
        }
        clearFrame();
        clearDepth();
        for (const Corners& t : triangles) fillTriangle(t.a, t.b, t.c);
        plainFrame = frameImage;
        plainDepth = depthImage;
        clearFrame();
        clearDepth();
        for (uint16_t n = 0; n < triangles.size(); ++n) fillSurfaceTriangle(triangles[n].a, triangles[n].b, triangles[n].c, n);
        ASSERT_EQ(std::memcmp(&plainDepth, &depthImage, sizeof depthImage), 0) << "batch " << batch;
        for (int32_t at = 0; at < kPixelCount; ++at) {
            const uint32_t pixel = plainFrame.pixels[at];
            const uint16_t expected = pixel == kClearPixel ? kNoPatch : static_cast<uint16_t>(((pixel >> 16) & 0xFF) - 1);
            ASSERT_EQ(surfaceImage.patch[at], expected) << "batch " << batch << " pixel " << at;
            ASSERT_EQ(frameImage.pixels[at], pixel == kClearPixel ? kClearPixel : kSurfacePixel) << "batch " << batch;
        }
    }
}

// A triangle whose corners' u is 16 times their column and v 16 times their row: every
// pixel's parameters are its own column and row times 16, within the two pixels the span
// ends' truncation to whole columns can shift them; the top left corner's are its own exactly.
TEST_F(TriangleTest, SurfaceParametersFollowTheTriangleAsDepthDoes) {
    auto corner = [](int16_t x, int16_t y) {
        ShadedVertex v{x, y, 0, 1, 1, 1};
        v.u = static_cast<uint16_t>(16 * x);
        v.v = static_cast<uint16_t>(16 * y);
        return v;
    };
    fillSurfaceTriangle(corner(100, 100), corner(900, 100), corner(300, 800), 7);
    SurfacePoint top;
    noteSurfaceImageDrawn();  // as the mesh pass does after its triangles
    ASSERT_TRUE(surfacePointAt(100, 100, &top));
    EXPECT_EQ(top.patch, 7);
    EXPECT_EQ(top.u * kParameterOne, 1600.0);
    EXPECT_EQ(top.v * kParameterOne, 1600.0);
    int32_t covered = 0;
    for (int32_t r = 0; r < kImageSize; ++r) {
        for (int32_t c = 0; c < kImageSize; ++c) {
            const int32_t at = r * kImageSize + c;
            if (surfaceImage.patch[at] == kNoPatch) continue;
            ++covered;
            ASSERT_EQ(surfaceImage.patch[at], 7);
            const double u = storedU(surfaceImage.parameters[at]) * kParameterOne;
            const double v = storedV(surfaceImage.parameters[at]) * kParameterOne;
            ASSERT_NEAR(u, 16.0 * c, 32.0) << c << ", " << r;
            ASSERT_NEAR(v, 16.0 * r, 32.0) << c << ", " << r;
        }
    }
    EXPECT_GT(covered, 200000);
}

}  // namespace
