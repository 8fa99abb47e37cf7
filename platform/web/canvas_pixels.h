#pragma once
// The frame as a canvas takes it: red, green, blue, alpha per pixel in memory order,
// alpha 255, the pick byte dropped. Only the presentation converts; the frame image keeps
// the program's own blue, green, red, pick order.

#include <cstdint>

#include "raster/changed_rows.h"
#include "raster/frame_image.h"

constexpr int32_t kCanvasBytes = kPixelCount * 4;

// One pixel: 0xPPRRGGBB (blue, green, red, pick in memory) to 0xFFBBGGRR (red, green,
// blue, alpha in memory; the machine is little-endian).
inline uint32_t canvasPixel(uint32_t framePixel) {
    return 0xFF000000u | (framePixel & 0xFFu) << 16 | (framePixel & 0xFF00u) | (framePixel >> 16 & 0xFFu);
}

// Converts the columns `spans` gives on each row (kImageSize spans, row 0 first) and
// leaves every other canvas pixel as it was.
void convertToCanvas(const FrameImage& image, const RowSpan* spans, uint8_t rgba[kCanvasBytes]);
