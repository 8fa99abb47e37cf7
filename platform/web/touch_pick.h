#pragma once
// A finger is far wider than a marker: a touch picks the marker pixel nearest to it within
// a disc, so that the core's own one-pixel pick then finds that marker. The mouse keeps the
// exact pick and never comes here.

#include <cstdint>

// Whether frame pixel (x, y) picks something (a marker's pixel).
using PickablePixel = bool (*)(int32_t x, int32_t y);

// The frame pixel nearest to (x, y) within `radius` pixels (distance measured between pixel
// centres, the rim included) for which `pickable` holds, clipped to the frame. Of pixels at
// the same distance the first in row order wins (top row first, left to right), so the
// answer does not depend on how the search runs. False when there is none.
bool nearestPickablePixel(int32_t x, int32_t y, int32_t radius, PickablePixel pickable,
                          int32_t* pickedX, int32_t* pickedY);

