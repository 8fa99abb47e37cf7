#pragma once
// The window's icon on the desktop: the program's own 64-pixel icon (install/frame_icon.cpp
// makes it at build time from the frame pipeline's drawing), red, green, blue and alpha
// bytes, top row first.

#include <cstdint>

constexpr int32_t kWindowIconSize = 64;
extern const uint8_t kWindowIconPixels[kWindowIconSize * kWindowIconSize * 4];
