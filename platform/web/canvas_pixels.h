#pragma once
// The frame as a canvas takes it: red, green, blue, alpha per pixel in memory order,
// alpha 255, the pick byte dropped. Only the presentation converts; the frame image keeps
// the program's own blue, green, red, pick order.

#include <cstdint>

#include "raster/frame_image.h"

constexpr int32_t kCanvasBytes = kPixelCount * 4;

void convertToCanvas(const FrameImage& image, uint8_t rgba[kCanvasBytes]);
