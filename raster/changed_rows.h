#pragma once
// Which part of each row of the frame image the last frame may have changed, for shells
// that copy only what changed to the window.

#include <cstdint>

#include "raster/frame_image.h"

struct RowSpan {
    int16_t left;   // first column that may have changed
    int16_t right;  // one past the last; the row is unchanged when left >= right
};

// kImageSize spans, row 0 first: the union of what the frame before the last one and the
// last one drew on each row. Every row is whole after a frame that cleared everything.
const RowSpan* changedRowSpans();
