#pragma once
// The frame as a canvas takes it: red, green, blue, alpha per pixel in memory order,
// alpha 255, the pick byte dropped. Only the presentation converts; the frame image keeps
// the program's own blue, green, red, pick order.

#include <cstdint>

#include "raster/changed_rows.h"
#include "raster/frame_image.h"

constexpr int32_t kCanvasBytes = kPixelCount * 4;

// Converts the columns `spans` gives on each row (kImageSize spans, row 0 first) and
// leaves every other canvas pixel as it was.
void convertToCanvas(const FrameImage& image, const RowSpan* spans, uint8_t rgba[kCanvasBytes]);
