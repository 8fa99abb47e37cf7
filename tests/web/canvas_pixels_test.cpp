#include "platform/web/canvas_pixels.h"

#include <gtest/gtest.h>

namespace {

alignas(16) uint8_t rgba[kCanvasBytes];
RowSpan spans[kImageSize];

uint32_t canvasAt(int32_t index) {
    return static_cast<uint32_t>(rgba[4 * index]) | rgba[4 * index + 1] << 8 | rgba[4 * index + 2] << 16 |
           static_cast<uint32_t>(rgba[4 * index + 3]) << 24;
}

// Blue, green, red, pick in the frame become red, green, blue, 255 on the canvas, at the
// same place, whatever the pick byte holds.
TEST(CanvasPixels, ChannelsSwappedAndAlphaOpaque) {
    struct Case {
        int32_t index;
        uint32_t pixel;  // 0xPPRRGGBB
        uint8_t red, green, blue;
    };
    constexpr Case kCases[] = {
        {0, 0xFF000000u, 0, 0, 0},                 // cleared
        {1, 0x0CFFFFFFu, 255, 255, 255},           // marker 12, white
        {999, 0x00FF0000u, 255, 0, 0},             // the selected marker, red; pick 0
        {1000, 0xFF00FF00u, 0, 255, 0},            // net green
        {kPixelCount - 1, 0xFF123456u, 0x12, 0x34, 0x56},
    };
    for (uint32_t& pixel : frameImage.pixels) pixel = 0xFF000000u;
    for (const Case& c : kCases) frameImage.pixels[c.index] = c.pixel;
    for (RowSpan& span : spans) span = kWholeRow;
    convertToCanvas(frameImage, spans, rgba);
    for (const Case& c : kCases) {
        const uint8_t* p = rgba + 4 * c.index;
        EXPECT_EQ(p[0], c.red) << c.index;
        EXPECT_EQ(p[1], c.green) << c.index;
        EXPECT_EQ(p[2], c.blue) << c.index;
        EXPECT_EQ(p[3], 255) << c.index;
    }
}

// Only the spans given change on the canvas: what the frame left alone keeps its pixels.
TEST(CanvasPixels, OnlyTheChangedSpans) {
    for (uint32_t& pixel : frameImage.pixels) pixel = 0xFF000000u;
    for (RowSpan& span : spans) span = kWholeRow;
    convertToCanvas(frameImage, spans, rgba);
    for (RowSpan& span : spans) span = kEmptyRow;
    spans[1] = RowSpan{5, 7};
    for (int32_t i : {3, 1004, 1005, 1006, 1007}) frameImage.pixels[i] = 0xFF0000FFu;  // blue
    convertToCanvas(frameImage, spans, rgba);
    EXPECT_EQ(canvasAt(3), 0xFF000000u);     // row 0: not in a span
    EXPECT_EQ(canvasAt(1004), 0xFF000000u);  // left of the span
    EXPECT_EQ(canvasAt(1005), 0xFFFF0000u);  // blue in the canvas's order
    EXPECT_EQ(canvasAt(1006), 0xFFFF0000u);
    EXPECT_EQ(canvasAt(1007), 0xFF000000u);  // the span's right end is not in it
}

}  // namespace
