#pragma once
// What the page's screen canvas shows when it has fewer device pixels than the frame: the
// frame averaged down (platform/frame_scaling.h), as the desktop window shows it, in the
// canvas's red, green, blue, alpha order. At the frame's size and above the page shows the
// frame itself, each pixel the nearest frame pixel.

#include <cstdint>

// The frame on screen averaged to `size` x `size` (1 .. kImageSize - 1) pixels, rows
// without gaps; null for any other size.
const uint8_t* averagedScreenPixels(int32_t size);
