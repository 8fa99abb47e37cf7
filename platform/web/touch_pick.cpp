#include "platform/web/touch_pick.h"

#include "raster/frame_image.h"

bool nearestPickablePixel(int32_t x, int32_t y, int32_t radius, PickablePixel pickable,
                          int32_t* pickedX, int32_t* pickedY) {
    if (radius < 0) return false;
    // 64-bit squares: a radius of the whole frame or a position far outside stays exact.
    const int64_t limit = static_cast<int64_t>(radius) * radius;
    int64_t best = limit + 1;
    for (int32_t row = y - radius; row <= y + radius; ++row) {
        if (row < 0 || row >= kImageSize) continue;
        for (int32_t column = x - radius; column <= x + radius; ++column) {
            if (column < 0 || column >= kImageSize) continue;
            const int64_t dx = column - x;
            const int64_t dy = row - y;
            const int64_t distance = dx * dx + dy * dy;
            if (distance >= best || !pickable(column, row)) continue;
            best = distance;
            *pickedX = column;
            *pickedY = row;
        }
    }
    return best <= limit;
}
