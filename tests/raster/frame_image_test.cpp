#include "raster/frame_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "raster/changed_rows.h"
#include "test_support.h"

namespace {

class FrameImageTest : public ::testing::Test {
protected:
    void SetUp() override { clearFrame(); }

    // The net pixels of one row, as the list of columns drawn.
    static std::vector<int> netColumns(int row) {
        std::vector<int> columns;
        for (int c = 0; c < kImageSize; ++c)
            if (pixelAt(c, row) == kNetPixel) columns.push_back(c);
        return columns;
    }
    // Both ends are included: range(200, 200) is the one column 200.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int c = from; c <= to; ++c) v.push_back(c);
        return v;
    }
};

TEST_F(FrameImageTest, ClearLeavesNothingToPick) {
    // The top byte, 5, is where markers carry their index, so the clear has a pick to remove as
    // well as a colour.
    frameImage.pixels[12345] = 0x05FFFFFF;
    clearFrame();
    for (uint32_t p : frameImage.pixels) ASSERT_EQ(p, kClearPixel);
    EXPECT_EQ(pickByteAt(999, 999), kNoPick);
}

// From (10, 10) to (20, 11) row 10 runs over columns 10 to 15 and row 11 over 15 to 20; each loses
// its larger column, leaving 10..14 and 15..19. Swapping the ends' columns drops the larger column
// again, not the last one drawn. A run of a single pixel keeps it.
TEST_F(FrameImageTest, SegmentsLeaveOutTheLargerEndOfEachRun) {
    struct RowRun {
        int row, first, last;
    };
    struct Case {
        int x0, y0, x1, y1;
        std::vector<RowRun> runs;
    } cases[] = {
        {100, 50, 105, 50, {{50, 100, 104}}},
        {105, 50, 100, 50, {{50, 100, 104}}},
        {100, 50, 100, 50, {{50, 100, 100}}},
        {10, 10, 20, 11, {{10, 10, 14}, {11, 15, 19}}},
        {20, 10, 10, 11, {{10, 15, 19}, {11, 10, 14}}},
        {10, 10, 12, 20, {{10, 10, 10}, {11, 10, 10}, {12, 10, 10}, {13, 11, 11}, {18, 11, 11}, {19, 12, 12}, {20, 12, 12}}},
    };
    for (const Case& c : cases) {
        // The first three cases share row 50, so pixels left from one would hide a gap in the
        // next.
        clearFrame();
        drawNetSegment(c.x0, c.y0, c.x1, c.y1);
        for (const RowRun& r : c.runs)
            EXPECT_EQ(netColumns(r.row), range(r.first, r.last)) << c.x0 << "," << c.y0 << " row " << r.row;
    }
    clearFrame();
    drawNetSegment(200, 10, 200, 20);
    EXPECT_EQ(changedPixelCount(), 11);
    for (int row = 10; row <= 20; ++row) EXPECT_EQ(netColumns(row), range(200, 200));
}

TEST_F(FrameImageTest, SegmentWithAnEndOffTheImageIsLeftOutWhole) {
    const int cases[][4] = {{0, 10, 50, 10}, {10, 1001, 10, 50}, {10, 10, 1001, 20}, {5, 0, 5, 500}};
    for (const auto& c : cases) {
        // No clear between cases: the count must stay 0 throughout. Coordinate 0 already counts as
        // off the image here, while the next test shows 1000 accepted as an end.
        drawNetSegment(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(changedPixelCount(), 0) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    }
}

TEST_F(FrameImageTest, PixelsOnRowOrColumnThousandAreDropped) {
    drawNetSegment(1000, 990, 1000, 1000);  // single-pixel runs on column 1000
    drawNetSegment(900, 1000, 995, 1000);   // a run on row 1000
    EXPECT_EQ(changedPixelCount(), 0);
    // Row 999 runs from 990 to 995 and loses its larger end, which leaves the five columns
    // 990..994.
    drawNetSegment(990, 999, 1000, 1000);  // row 999 keeps its run, row 1000's is dropped
    EXPECT_EQ(changedPixelCount(), 5);
    EXPECT_EQ(pixelAt(994, 999), kNetPixel);
}

// The run-slice walk as the net's segments are defined, one run per row, into `pixels`
// and `drawn`: what the drawing does, steep, shallow or flat, must come to the same.
void referenceSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RowBand rows, std::vector<uint32_t>& pixels,
                      std::vector<RowSpan>& drawn) {
    auto run = [&](int32_t row, int32_t a, int32_t b) {
        const int32_t lo = std::min(a, b), hi = std::max(a, b);
        const int32_t first = std::max(lo, 0), last = std::min(hi == lo ? lo + 1 : hi, kImageSize);
        if (row < rows.first || row >= rows.end || row >= kImageSize || first >= last) return;
        for (int32_t c = first; c < last; ++c) pixels[row * kImageSize + c] = kNetPixel;
        drawn[row].left = static_cast<int16_t>(std::min<int32_t>(drawn[row].left, first));
        drawn[row].right = static_cast<int16_t>(std::max<int32_t>(drawn[row].right, last));
    };
    if (y0 == y1) return run(y0, x0, x1);
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t step = ((x1 - x0) * 65536) / (y1 - y0 + 1);
    int32_t x = x0 * 65536 + 0x7FFF;
    for (int32_t r = y0; r <= y1; ++r, x += step) run(r, x >> 16, (x + step) >> 16);
}

// Random segments of every slope, reaching the image's last row and column, drawn whole
// and in bands of rows: the pixels and the drawn extents both.
TEST_F(FrameImageTest, SegmentsOfEverySlopeDrawTheirRunsAndExtentsInEveryBand) {
    std::mt19937 random(41);
    std::vector<uint32_t> pixels(kPixelCount);
    std::vector<RowSpan> drawn(kImageSize);
    for (int trial = 0; trial < 1000; ++trial) {
        auto coordinate = [&] {
            const uint32_t kind = random() % 8;
            return kind == 0 ? 1 : kind == 1 ? kImageSize : 1 + static_cast<int32_t>(random() % kImageSize);
        };
        const int32_t x0 = coordinate(), y0 = coordinate();
        // Near ends as often as far ones, so that steep, shallow and diagonal slopes all come.
        const bool near = trial % 2 == 0;
        const int32_t x1 = near ? std::clamp(x0 + static_cast<int32_t>(random() % 41) - 20, 1, kImageSize) : coordinate();
        const int32_t y1 = near ? std::clamp(y0 + static_cast<int32_t>(random() % 41) - 20, 1, kImageSize) : coordinate();
        const int32_t bandFirst = trial % 3 == 0 ? static_cast<int32_t>(random() % kImageSize) : 0;
        const RowBand band = {bandFirst, trial % 3 == 0 ? bandFirst + 1 + static_cast<int32_t>(random() % 300) : kImageSize};
        clearFrame();
        std::fill(pixels.begin(), pixels.end(), kClearPixel);
        std::fill(drawn.begin(), drawn.end(), kEmptyRow);
        for (RowSpan& span : frameDrawn.row) span = kEmptyRow;
        drawSegmentOf(x0, y0, x1, y1, kNetPixel, band);
        referenceSegment(x0, y0, x1, y1, band, pixels, drawn);
        const std::string where = std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) + "," +
                                  std::to_string(y1) + " rows " + std::to_string(band.first) + ".." + std::to_string(band.end);
        ASSERT_EQ(std::memcmp(pixels.data(), frameImage.pixels, sizeof frameImage.pixels), 0) << where;
        for (int32_t row = 0; row < kImageSize; ++row) {
            ASSERT_EQ(frameDrawn.row[row].left, drawn[row].left) << where << " row " << row;
            ASSERT_EQ(frameDrawn.row[row].right, drawn[row].right) << where << " row " << row;
        }
    }
}

TEST_F(FrameImageTest, MarkerIsSixByThreeAndCarriesItsIndex) {
    ControlPoint view[kPointCount] = {};
    for (ControlPoint& p : view) p = ControlPoint{-10000.0f, -10000.0f, 0.0f};  // far off the image
    view[7] = ControlPoint{0.0f, 0.0f, 0.0f};
    drawMarkers(view, kPointCount, 7);
    EXPECT_EQ(changedPixelCount(), 18);
    for (int row = 499; row <= 501; ++row)
        for (int c = 497; c <= 502; ++c) EXPECT_EQ(pixelAt(c, row), 0x07FF0000u) << c << "," << row;
    // Drawn over the red marker without a clear: the colour turns white, the index byte stays 7.
    drawMarkers(view, kPointCount, kNoSelection);
    EXPECT_EQ(pixelAt(497, 499), 0x07FFFFFFu);
}

TEST_F(FrameImageTest, MarkerAtAnEdgeIsCutOffWithoutWrapping) {
    ControlPoint view[kPointCount];
    for (ControlPoint& p : view) p = ControlPoint{-10000.0f, -10000.0f, 0.0f};
    view[3] = ControlPoint{-499.0f, -500.0f, 0.0f};  // column 1, row 0
    view[4] = ControlPoint{499.0f, 499.0f, 0.0f};    // column 999, row 999
    drawMarkers(view, kPointCount, kNoSelection);
    // Point 3: columns 0..3 on rows 0 and 1; point 4: columns 996..999 on rows 998 and 999.
    EXPECT_EQ(changedPixelCount(), 16);
    EXPECT_EQ(pickByteAt(0, 0), 3);
    EXPECT_EQ(pickByteAt(3, 1), 3);
    EXPECT_EQ(pickByteAt(996, 998), 4);
    EXPECT_EQ(pickByteAt(999, 999), 4);
    // Point 3's marker would start at column -2; on row 1 that is pixel 1000 - 2 = 998, which is
    // column 998 of row 0 if the cut at the edge fails.
    EXPECT_EQ(pickByteAt(998, 0), kNoPick);
}

TEST_F(FrameImageTest, SamplesOffTheImageAreClampedOntoRowsAndColumnsOneTo999) {
    // Samples are offset by 500 before the clamp: -600 gives -100, held to 1, and 600 gives 1100,
    // held to 999.
    const int32_t x[4] = {-600, 600, INT32_MAX, 0};
    const int32_t y[4] = {10, -5000, 0, INT32_MIN};
    plotFour(x, y);
    EXPECT_EQ(pixelAt(1, 510), kSamplePixel);
    EXPECT_EQ(pixelAt(999, 1), kSamplePixel);
    EXPECT_EQ(pixelAt(1, 500), kSamplePixel);  // INT32_MAX + 500 wraps negative
    EXPECT_EQ(pixelAt(500, 1), kSamplePixel);
    EXPECT_EQ(changedPixelCount(), 4);
}

// Point mode plots mesh vertices at the whole numbers they hold, the largest the
// evaluator makes included (2^31 - 128 wraps negative as its whole number does).
TEST_F(FrameImageTest, SamplesArePlottedFromTheVerticesFourAtATime) {
    const MeshVertex vertices[8] = {{-600.0f, 10.0f, 0.0f},        {2147483520.0f, 0.0f, 0.0f},
                                    {0.0f, -2147483648.0f, 0.0f},  {16777216.0f, -16777216.0f, 0.0f},
                                    {-1.0f, 2.0f, 5.0f},           {3.0f, -4.0f, 0.0f},
                                    {499.0f, 499.0f, 0.0f},        {-499.0f, -499.0f, 0.0f}};
    plotSamples(vertices, 8);
    const int32_t expected[8][2] = {{1, 510}, {1, 500}, {500, 1}, {999, 1}, {499, 502}, {503, 496}, {999, 999}, {1, 1}};
    for (const auto& at : expected) EXPECT_EQ(pixelAt(at[0], at[1]), kSamplePixel) << at[0] << ", " << at[1];
    EXPECT_EQ(changedPixelCount(), 8);
}

}  // namespace
