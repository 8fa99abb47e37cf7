#pragma once
// Shared by the core tests: puts all program state back to start-up values.

#include <cstdint>

#include "app/frame_pipeline.h"
#include "raster/frame_image.h"
#include "raster/triangle.h"

inline void resetEverything() {
    resetProgramState();
    clearFrame();
    clearDepth();
}

inline uint32_t pixelAt(int32_t column, int32_t row) {
    return frameImage.pixels[row * kImageSize + column];
}

inline uint8_t blueAt(int32_t column, int32_t row) { return pixelAt(column, row) & 0xFF; }
inline uint8_t greenAt(int32_t column, int32_t row) { return (pixelAt(column, row) >> 8) & 0xFF; }
inline uint8_t redAt(int32_t column, int32_t row) { return (pixelAt(column, row) >> 16) & 0xFF; }

// Number of pixels that differ from the cleared frame.
inline int32_t changedPixelCount() {
    int32_t n = 0;
    for (uint32_t p : frameImage.pixels) n += p != kClearPixel;
    return n;
}
