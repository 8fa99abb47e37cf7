/*
 * Averages the current frame into a static buffer, then reorders each pixel's bytes for the canvas
 * in a second one.
 */
#include "platform/web/screen_picture.h"

#include <cstring>

#include "platform/frame_scaling.h"
#include "platform/web/canvas_pixels.h"
#include "raster/frame_image.h"

namespace {

constexpr int32_t kLargestAveraged = kImageSize - 1;
uint32_t averaged[kLargestAveraged * kLargestAveraged];  // the frame's pixel format
alignas(16) uint8_t rgba[kLargestAveraged * kLargestAveraged * 4];

}  // namespace

const uint8_t* averagedScreenPixels(int32_t size) {
    // Both buffers hold at most kLargestAveraged squared pixels, so a larger size would overrun
    // them.
    if (size < 1 || size > kLargestAveraged) return nullptr;
    averageFrame(frameImage, size, averaged, size, frameDrawnExtents());
    const int32_t count = size * size;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t canvas = canvasPixel(averaged[i]);
        std::memcpy(rgba + 4 * i, &canvas, 4);
    }
    // The next successful call overwrites these pixels.
    return rgba;
}
