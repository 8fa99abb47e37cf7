#include "platform/frame_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

FrameImage frame;
uint32_t square[kPixelCount + 2 * kImageSize];

// The average written out the long way: every frame pixel against every square pixel, the
// overlap of their areas in units of 1/(1000 * size)^2 of the frame, summed in 64 bits.
uint32_t referencePixel(const FrameImage& image, int32_t size, int32_t column, int32_t row) {
    auto overlap = [size](int64_t frameIndex, int64_t squareIndex) {
        const int64_t lo = std::max(frameIndex * size, squareIndex * kImageSize);
        const int64_t hi = std::min((frameIndex + 1) * size, (squareIndex + 1) * kImageSize);
        return hi > lo ? hi - lo : 0;
    };
    const int64_t firstX = column * kImageSize / size, firstY = row * kImageSize / size;
    int64_t sum[3] = {0, 0, 0};
    int64_t area = 0;
    for (int64_t y = firstY; y < kImageSize && overlap(y, row) > 0; ++y) {
        for (int64_t x = firstX; x < kImageSize && overlap(x, column) > 0; ++x) {
            const int64_t w = overlap(x, column) * overlap(y, row);
            const uint32_t p = image.pixels[y * kImageSize + x];
            for (int c = 0; c < 3; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
            area += w;
        }
    }
    EXPECT_EQ(area, int64_t{kImageSize} * kImageSize);
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) pixel |= static_cast<uint32_t>((2 * sum[c] + area) / (2 * area)) << (8 * c);
    return pixel;
}

DrawnRows drawn;

// Random frames at sizes that divide 1000 and sizes that do not, down to one pixel; rows
// written at a stride wider than the square, and nothing beyond each row's end. Read
// whole, and within random drawn spans (some rows empty, some whole) outside which the
// pixels are black with any pick byte.
TEST(FrameScaling, AveragesAsTheAreasSayAtEverySize) {
    const int32_t sizes[] = {1, 2, 3, 7, 250, 333, 450, 499, 501, 743, 998, 999};
    std::mt19937 random(16);
    for (const int32_t size : sizes) {
        for (int32_t y = 0; y < kImageSize; ++y) {
            const int32_t kind = static_cast<int32_t>(random() % 8);
            int32_t a = static_cast<int32_t>(random() % (kImageSize + 1));
            int32_t b = static_cast<int32_t>(random() % (kImageSize + 1));
            if (a > b) std::swap(a, b);
            drawn.row[y] = kind == 0 ? kEmptyRow : kind == 1 ? kWholeRow : RowSpan{int16_t(a), int16_t(b)};
            for (int32_t x = 0; x < kImageSize; ++x) {
                const uint32_t p = static_cast<uint32_t>(random());
                const bool inside = x >= drawn.row[y].left && x < drawn.row[y].right;
                frame.pixels[y * kImageSize + x] = inside ? p : (p & 0xFF000000u);
            }
        }
        const ptrdiff_t stride = size + 1;
        for (const RowSpan* spans : {static_cast<const RowSpan*>(nullptr), static_cast<const RowSpan*>(drawn.row)}) {
            for (uint32_t& p : square) p = 0xDEADBEEFu;
            averageFrame(frame, size, square, stride, spans);
            for (int32_t row = 0; row < size; ++row) {
                for (int32_t column = 0; column < size; ++column) {
                    ASSERT_EQ(square[row * stride + column], referencePixel(frame, size, column, row))
                        << "size " << size << " at " << column << ", " << row << (spans ? " in spans" : "");
                }
                ASSERT_EQ(square[row * stride + size], 0xDEADBEEFu) << "size " << size << " row " << row;
            }
        }
    }
}

// What the filter is for: a one-pixel line of the frame shows in every row of a smaller
// square (nearest-pixel scaling drops most of its rows), a plain frame stays plain, and
// a half covered pixel rounds its half up.
TEST(FrameScaling, ThinLinesStayAndPlainAreasKeepTheirColour) {
    for (uint32_t& p : frame.pixels) p = kClearPixel;
    for (int32_t y = 0; y < kImageSize; ++y) frame.pixels[y * kImageSize + y] = kNetPixel;  // the diagonal
    averageFrame(frame, 450, square, 450);
    for (int32_t row = 0; row < 450; ++row) {
        uint32_t greenest = 0;
        for (int32_t column = 0; column < 450; ++column) greenest = std::max(greenest, (square[row * 450 + column] >> 8) & 0xFF);
        ASSERT_GE(greenest, 255u * 450 / 1000 / 2) << "row " << row;  // at least half a pixel's worth of line
    }
    for (uint32_t& p : frame.pixels) p = 0xFF8040C0u;
    averageFrame(frame, 743, square, 743);
    for (int32_t n = 0; n < 743 * 743; ++n) ASSERT_EQ(square[n], 0x008040C0u) << n;
    // At size 500 a square pixel is four frame pixels; one of them at 2 gives 0.5: up to 1.
    for (uint32_t& p : frame.pixels) p = 0;
    frame.pixels[0] = 0x00020202u;
    averageFrame(frame, 500, square, 500);
    EXPECT_EQ(square[0], 0x00010101u);
}

}  // namespace
