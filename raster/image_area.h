#pragma once
// A rectangle of the image: what a frame that keeps the rest of the frame before draws
// again, and what the triangles of such a frame are clipped to.

#include "raster/frame_image.h"

struct ImageArea {
    RowBand rows;
    int32_t left, right;  // columns left .. right - 1, inside 0 .. kImageSize
};

constexpr ImageArea kWholeImage = {kAllRows, 0, kImageSize};

constexpr ImageArea areaOfRows(RowBand rows) { return ImageArea{rows, 0, kImageSize}; }

constexpr bool isWholeImage(const ImageArea& area) {
    return area.rows.first == 0 && area.rows.end == kImageSize && area.left == 0 && area.right == kImageSize;
}
