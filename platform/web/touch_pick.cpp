/*
 * Searches the clipped square around a position row by row, keeping the closest accepted pixel so
 * far.
 */
#include "platform/web/touch_pick.h"

#include <algorithm>

#include "raster/frame_image.h"

bool nearestPickablePixel(int32_t x, int32_t y, int32_t radius, PickablePixel pickable,
                          int32_t* pickedX, int32_t* pickedY) {
    if (radius < 0) return false;
    const int64_t limit = static_cast<int64_t>(radius) * radius;
    // One past the limit, so a rim pixel still passes the strict test below: radius 5 gives 26,
    // and an offset of (3, 4) has distance 25.
    int64_t best = limit + 1;
    // The disc's square, clipped to the frame, in 64 bits: a position far outside stays exact.
    const int64_t top = std::max<int64_t>(0, static_cast<int64_t>(y) - radius);
    const int64_t bottom = std::min<int64_t>(kImageSize - 1, static_cast<int64_t>(y) + radius);
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(x) - radius);
    const int64_t right = std::min<int64_t>(kImageSize - 1, static_cast<int64_t>(x) + radius);
    for (int32_t row = static_cast<int32_t>(top); row <= bottom; ++row) {
        for (int32_t column = static_cast<int32_t>(left); column <= right; ++column) {
            const int64_t dx = column - x;
            const int64_t dy = row - y;
            const int64_t distance = dx * dx + dy * dy;
            // Distance goes first, so the callback runs only for pixels that would improve the
            // result; >= keeps the earlier of two equals.
            if (distance >= best || !pickable(column, row)) continue;
            best = distance;
            *pickedX = column;
            *pickedY = row;
        }
    }
    // Without a hit, best is still limit + 1 and the outputs are left unwritten.
    return best <= limit;
}
