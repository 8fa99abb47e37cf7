#pragma once
// The frame image and the overlay primitives drawn on it.
//
// 1000 x 1000 pixels, row 0 at the top; pixel (column c, row r) is element r * 1000 + c.
// A pixel read as a little-endian 32-bit value is 0xPPRRGGBB: in memory order blue,
// green, red, then the pick byte. The pick byte holds k (0..15) on the pixels of control
// point k's marker and kNoSelection everywhere else; the window ignores it.
// Screen mapping: view point (x, y) lands on column rnd(x) + 500, row rnd(y) + 500.
// Nothing outside the image is ever written: pixels that fall beyond an edge are dropped.

#include <cstdint>

#include "scene/control_net.h"

constexpr int32_t kImageSize = 1000;
constexpr int32_t kPixelCount = kImageSize * kImageSize;
constexpr int32_t kScreenOffset = 500;

constexpr uint32_t kClearPixel = 0xFF000000u;   // black, nothing to pick
constexpr uint32_t kNetPixel = 0xFF00FF00u;     // green, nothing to pick
constexpr uint32_t kSamplePixel = 0xFFFFFFFFu;  // white, nothing to pick
constexpr uint32_t kMarkerWhite = 0x00FFFFFFu;  // or'ed with k << 24
constexpr uint32_t kMarkerRed = 0x00FF0000u;    // the selected point's marker

struct alignas(16) FrameImage {
    uint32_t pixels[kPixelCount];
};

extern FrameImage frameImage;

inline uint8_t pickByteAt(int32_t column, int32_t row) {
    return static_cast<uint8_t>(frameImage.pixels[row * kImageSize + column] >> 24);
}

void clearFrame();
void drawControlNet(const ControlPoint view[kPointCount]);
void drawNetSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void drawRun(int32_t row, int32_t a, int32_t b);
void drawMarkers(const ControlPoint view[kPointCount], uint8_t selected);
void plotFour(const int32_t x[4], const int32_t y[4]);
