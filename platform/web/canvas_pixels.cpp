#include "platform/web/canvas_pixels.h"

#include <cstring>

void convertToCanvas(const FrameImage& image, const RowSpan* spans, uint8_t rgba[kCanvasBytes]) {
    for (int32_t row = 0; row < kImageSize; ++row) {
        const int32_t first = row * kImageSize;
        for (int32_t i = first + spans[row].left; i < first + spans[row].right; ++i) {
            const uint32_t pixel = image.pixels[i];  // 0xPPRRGGBB: blue, green, red, pick in memory
            // 0xFFBBGGRR: red, green, blue, alpha in memory (the machine is little-endian).
            const uint32_t canvas = 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
            std::memcpy(rgba + 4 * i, &canvas, 4);
        }
    }
}
