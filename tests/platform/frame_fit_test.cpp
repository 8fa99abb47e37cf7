#include "platform/frame_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameFit, TheLargestCentredSquareOfTheClientArea) {
    struct Case {
        int32_t width, height;
        FrameFit expected;
    };
    const Case cases[] = {
        {1000, 1000, {0, 0, 1000}},   // the fixed-size window: one to one at the corner
        {743, 743, {0, 0, 743}},      // a 1366 x 768 screen with a decorated window
        {900, 520, {190, 0, 520}},    // wide: bars left and right
        {520, 901, {0, 190, 520}},    // tall: the odd pixel goes below
        {1280, 1000, {140, 0, 1000}}, // one to one, centred
        {9000, 5000, {2452, 452, kMaxShownSide}},
        {0, 0, {0, 0, 1}},            // minimised: nothing to divide by zero
    };
    for (const Case& c : cases) {
        const FrameFit fit = fitFrame(c.width, c.height);
        EXPECT_EQ(fit.left, c.expected.left) << c.width << "x" << c.height;
        EXPECT_EQ(fit.top, c.expected.top) << c.width << "x" << c.height;
        EXPECT_EQ(fit.size, c.expected.size) << c.width << "x" << c.height;
    }
}

// Every client pixel of the square shows a frame pixel, in order, the first and last
// ones the frame's edges; outside the square (a captured mouse) the mapping goes on at
// the same scale, below zero and beyond 999, with no step where the division would
// round toward zero.
TEST(FrameFit, ClientPixelsMapOntoTheFrameInOrderAtEverySize) {
    for (int32_t size = 1; size <= 2100; ++size) {
        // The pixel centres 0.5 in from either edge, in frame pixels.
        const int32_t half = kImageSize / 2;
        ASSERT_EQ(frameCoordinate(0, 0, size), half / size) << size;
        ASSERT_EQ(frameCoordinate(size - 1, 0, size), kImageSize - (half + size - 1) / size) << size;
        ASSERT_LT(frameCoordinate(-1, 0, size), 0) << size;
        ASSERT_GE(frameCoordinate(size, 0, size), kImageSize) << size;
        int32_t previous = frameCoordinate(-3 * size, 0, size);
        for (int32_t client = -3 * size + 1; client < 3 * size; ++client) {
            const int32_t now = frameCoordinate(client, 0, size);
            ASSERT_GE(now - previous, kImageSize / size) << size << " at " << client;
            ASSERT_LE(now - previous, kImageSize / size + 1) << size << " at " << client;
            previous = now;
        }
    }
    for (int32_t client = -1200; client <= 1200; ++client) {
        ASSERT_EQ(frameCoordinate(client, 0, kImageSize), client);  // one to one is the identity
        ASSERT_EQ(frameCoordinate(client + 140, 140, kImageSize), client);
    }
}

TEST(FrameFit, MessagePositionsStayWithinSixteenBits) {
    EXPECT_EQ(frameCoordinateForMessage(30000, 0, 100), 32767);
    EXPECT_EQ(frameCoordinateForMessage(-30000, 0, 100), -32768);
    EXPECT_EQ(frameCoordinateForMessage(-90, 0, 1000), -90);
}

// On a scaled display the window's coordinates are not its pixels: a position goes to the
// pixel under it first. Twice as many pixels as points: every point covers two pixels.
TEST(FrameFit, WindowCoordinatesOnAScaledDisplayMapThroughThePixelUnderThem) {
    struct Case {
        int32_t position, pixels, points, offset, size, frame;
    };
    const Case cases[] = {
        {-90, 1000, 1000, 0, 1000, -90},      // one to one: as it is
        {40000, 1000, 1000, 0, 1000, 40000},  // ...even beyond what a message carries
        {250, 2000, 1000, 0, 2000, 250},      // 2x: pixel 500 of 2000 shows frame pixel 250
        {999, 2000, 1000, 0, 2000, 999},
        {-1, 2000, 1000, 0, 2000, -1},        // left of the window: pixel -2
        {100, 1500, 1000, 0, 1500, 100},      // 1.5x: pixel 150 of 1500
        {101, 1500, 1000, 0, 1500, 101},      // pixel 151: 100.999 shows frame pixel 101
        {300, 1500, 1000, 250, 1000, 200},    // 1.5x, a wide window: pixel 450, 200 into the square
        {20000, 1500, 1000, 0, 743, 32767},   // far beyond: held to the message's range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameCoordinateForWindow(c.position, c.pixels, c.points, c.offset, c.size), c.frame)
            << c.position << " at " << c.pixels << "/" << c.points;
    }
}

TEST(FrameFit, TheWindowWithItsFrameFitsTheWorkArea) {
    struct Case {
        int32_t wanted, workWidth, workHeight, frameWidth, frameHeight, side;
    };
    const Case cases[] = {
        {1000, 1366, 768, 2, 25, 743},    // a laptop screen
        {1000, 1920, 1040, 16, 39, 1000}, // fits one to one
        {1500, 1920, 1040, 16, 39, 1001}, // 150 % scale, limited by the height
        {1000, 768, 1366, 2, 25, 766},    // a portrait screen, limited by the width
        {1000, 80, 60, 2, 25, 100},       // never smaller than a usable window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittingClientSide(c.wanted, c.workWidth, c.workHeight, c.frameWidth, c.frameHeight), c.side)
            << c.workWidth << "x" << c.workHeight;
    }
}

// The scaled picture is the frame sampled where the mouse maps, for each size in turn:
// the column table made for one size must not serve the next.
TEST(FrameFit, TheScaledPictureShowsThePixelsTheMouseMapsTo) {
    static FrameImage image;
    for (int32_t i = 0; i < kPixelCount; ++i) image.pixels[i] = static_cast<uint32_t>(i) * 2654435761u;
    std::vector<uint32_t> row(kMaxShownSide);
    for (const int32_t size : {743, 520, 1000, 1999, 743, 1, kMaxShownSide}) {
        for (const int32_t y : {0, size / 3, size - 1}) {
            scaleFrameRow(image, size, y, row.data());
            const int32_t sourceRow = frameCoordinate(y, 0, size);
            for (int32_t x = 0; x < size; ++x) {
                ASSERT_EQ(row[x], image.pixels[sourceRow * kImageSize + frameCoordinate(x, 0, size)])
                    << size << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// The frame pixels a client pixel covers, as the averaged picture sums them: every
// frame pixel with any area under it, the ones it shares with its neighbours included.
TEST(FrameFit, FootprintsAreTheFramePixelsUnderAClientPixel) {
    struct Case {
        int32_t width, height, x, y;
        PixelFootprint expected;
    };
    const Case cases[] = {
        {450, 450, 0, 0, {0, 0, 3, 3}},          // 0 .. 2.22
        {450, 450, 1, 2, {2, 4, 5, 7}},          // 2.22 .. 4.44 and 4.44 .. 6.67
        {450, 450, 449, 449, {997, 997, 1000, 1000}},
        {500, 500, 1, 1, {2, 2, 4, 4}},          // exactly two by two
        {743, 743, 742, 0, {998, 0, 1000, 2}},
        {900, 520, 190, 0, {0, 0, 2, 2}},        // the square's corner, right of a bar
        {900, 520, 189, 0, {0, 0, 0, 0}},        // on the bar
        {450, 450, 450, 10, {0, 0, 0, 0}},       // beyond the square
        {1000, 1000, 5, 5, {0, 0, 0, 0}},        // one to one: the press pixel alone
        {1500, 1500, 5, 5, {0, 0, 0, 0}},        // larger: so too
    };
    for (const Case& c : cases) {
        const PixelFootprint r = frameFootprint(c.x, c.y, fitFrame(c.width, c.height));
        EXPECT_EQ(r.left, c.expected.left) << c.width << " at " << c.x << ", " << c.y;
        EXPECT_EQ(r.top, c.expected.top) << c.width << " at " << c.x << ", " << c.y;
        EXPECT_EQ(r.right, c.expected.right) << c.width << " at " << c.x << ", " << c.y;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.width << " at " << c.x << ", " << c.y;
    }
    // Every footprint holds the pixel the press position maps to, at every size.
    for (int32_t size = 1; size < kImageSize; size += 37) {
        const FrameFit fit = fitFrame(size, size);
        for (int32_t client = 0; client < size; ++client) {
            const PixelFootprint r = frameFootprint(client, client, fit);
            const int32_t mapped = frameCoordinate(client, 0, size);
            ASSERT_TRUE(r.left <= mapped && mapped < r.right) << size << " at " << client;
        }
    }
    // On a display of 3 pixels for every 2 window coordinates, as the mouse maps.
    const PixelFootprint scaled = frameFootprintForWindow(2, 2, 675, 450, 675, 450, fitFrame(675, 675));
    const PixelFootprint direct = frameFootprint(3, 3, fitFrame(675, 675));
    EXPECT_EQ(scaled.left, direct.left);
    EXPECT_EQ(scaled.bottom, direct.bottom);
}

}  // namespace
