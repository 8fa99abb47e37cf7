/*
 * Converts the given span of each frame row into the same pixel positions of the canvas bytes.
 */
#include "platform/web/canvas_pixels.h"

#include <cstring>

void convertToCanvas(const FrameImage& image, const RowSpan* spans, uint8_t rgba[kCanvasBytes]) {
    for (int32_t row = 0; row < kImageSize; ++row) {
        const int32_t first = row * kImageSize;
        for (int32_t i = first + spans[row].left; i < first + spans[row].right; ++i) {
            const uint32_t canvas = canvasPixel(image.pixels[i]);
            // memcpy, because a byte array need not be aligned for uint32_t.
            std::memcpy(rgba + 4 * i, &canvas, 4);
        }
    }
}
