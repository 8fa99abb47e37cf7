#include "raster/frame_image.h"

#include <algorithm>

#include "common/exact_math.h"
#include "raster/changed_rows.h"
#include "raster/fill.h"

FrameImage frameImage;
PickImage pickImage;

namespace {

// Fills columns [first, last) of a row, dropping whatever lies outside the image. The
// bounds are 64-bit so that no position, however far off, can overflow.
// Returns whether anything of the run was inside.
bool fillRowClipped(int64_t row, int64_t& first, int64_t& last, uint32_t value) {
    if (row < 0 || row >= kImageSize) return false;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, kImageSize);
    uint32_t* line = frameImage.pixels + row * kImageSize;
    if (first >= last) return false;
    fill32(line + first, value, static_cast<int32_t>(last - first));
    noteDrawn(frameDrawn, static_cast<int32_t>(row), static_cast<int32_t>(first), static_cast<int32_t>(last));
    return true;
}

bool insideNetRange(int32_t v) { return v >= 1 && v <= kImageSize; }

}  // namespace

void clearFrame() {
    fill32(frameImage.pixels, kClearPixel, kPixelCount);
    noteFrameClearedWhole();
}

void drawRunOf(int32_t row, int32_t a, int32_t b, uint32_t pixel) {
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    // The larger end is left out, unless the run is a single pixel.
    int64_t first = lo;
    int64_t last = first + (hi == lo ? 1 : static_cast<int64_t>(hi) - lo);
    fillRowClipped(row, first, last, pixel);
}

void drawRun(int32_t row, int32_t a, int32_t b) { drawRunOf(row, a, b, kNetPixel); }

void drawNetSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RowBand rows) {
    drawSegmentOf(x0, y0, x1, y1, kNetPixel, rows);
}

namespace {

// drawRunOf for a segment's run, whose ends lie in 0 .. 1000: the same pixels, without
// the general clipping (a run on row 1000 or at column 1000 drops what lies outside).
inline void segmentRun(int32_t row, int32_t a, int32_t b, uint32_t pixel) {
    if (row >= kImageSize) return;
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    const int32_t last = std::min(hi == lo ? lo + 1 : hi, kImageSize);
    if (lo >= last) return;
    uint32_t* const line = frameImage.pixels + row * kImageSize;
    for (int32_t c = lo; c < last; ++c) line[c] = pixel;
    noteDrawn(frameDrawn, row, lo, last);
}

}  // namespace

void drawSegmentOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, RowBand rows) {
    // A segment with any end off the image, even by one, is left out whole.
    if (!insideNetRange(x0) || !insideNetRange(y0) || !insideNetRange(x1) || !insideNetRange(y1)) return;
    if (y0 == y1) {
        if (y0 >= rows.first && y0 < rows.end) segmentRun(y0, x0, x1, pixel);
        return;
    }
    const bool firstOnTop = y0 < y1;
    const int32_t topX = firstOnTop ? x0 : x1;
    const int32_t topY = firstOnTop ? y0 : y1;
    const int32_t bottomX = firstOnTop ? x1 : x0;
    const int32_t bottomY = firstOnTop ? y1 : y0;
    // 16.16 run-slice walk; starting just under one half keeps the truncated step from
    // carrying the last row across a pixel boundary. Row r's run goes from x >> 16 to
    // (x + step) >> 16, the larger end left out unless the two are the same.
    const int32_t step = ((bottomX - topX) * 65536) / (bottomY - topY + 1);
    // The band's first row starts where the steps from the top row would have left x
    // (no sum here leaves 32 bits: |step| times the rows is at most 65,536 times 999);
    // row 1000, where a segment may end, is off the image.
    const int32_t first = std::max(topY, rows.first);
    const int32_t last = std::min({bottomY, rows.end - 1, kImageSize - 1});
    int32_t x = topX * 65536 + 0x7FFF + (first - topY) * step;
    uint32_t* line = frameImage.pixels + first * kImageSize;
    if (step > -65536 && step < 65536) {
        // A steep segment: the two ends are the same column or neighbours, so every run is
        // the one pixel at the lesser end.
        if (step < 0) x += step;
        for (int32_t r = first; r <= last; ++r, line += kImageSize, x += step) {
            const int32_t c = x >> 16;
            if (c >= kImageSize) continue;
            line[c] = pixel;
            noteDrawn(frameDrawn, r, c, c + 1);
        }
        return;
    }
    // A shallow one: every run is at least a pixel long, from the lesser end.
    const int32_t forward = step > 0 ? step : 0;
    for (int32_t r = first; r <= last; ++r, line += kImageSize, x += step) {
        const int32_t lo = (x + step - forward) >> 16;
        const int32_t end = std::min((x + forward) >> 16, kImageSize);
        if (lo >= end) continue;
        for (int32_t c = lo; c < end; ++c) line[c] = pixel;
        noteDrawn(frameDrawn, r, lo, end);
    }
}

void drawControlNet(const ControlPoint view[kPointCount], RowBand rows) {
    auto segment = [&](int from, int to) {
        drawNetSegment(screenColumn(view[from].x), screenRow(view[from].y), screenColumn(view[to].x),
                       screenRow(view[to].y), rows);
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) segment(4 * r + c, 4 * r + c + 1);
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 3; ++j) segment(c + 4 * j, c + 4 * j + 4);
}

void drawMarkers(const ControlPoint* view, int32_t count, int32_t selected, RowBand rows, const uint8_t* chosen) {
    // 6 x 3 pixels, not centred: three columns left of the point and two right of it.
    for (int32_t k = 0; k < count; ++k) {
        const int64_t c = screenColumn(view[k].x);
        const int64_t r = screenRow(view[k].y);
        const uint32_t colour = k == selected ? kMarkerRed : chosen && chosen[k] ? kMarkerChosen : kMarkerWhite;
        const uint32_t value = static_cast<uint32_t>(markerPickByte(k)) << 24 | colour;
        for (int64_t d = -1; d <= 1; ++d) {
            if (r + d < rows.first || r + d >= rows.end) continue;
            int64_t first = c - 3;
            int64_t last = c + 3;
            if (!fillRowClipped(r + d, first, last, value)) continue;
            std::fill(pickImage.point + (r + d) * kImageSize + first, pickImage.point + (r + d) * kImageSize + last,
                      static_cast<uint16_t>(k));
        }
    }
}

void drawBoxOutline(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int64_t left = std::min(x0, x1);
    const int64_t right = std::max(x0, x1);
    const int64_t top = std::min(y0, y1);
    const int64_t bottom = std::max(y0, y1);
    for (int64_t row = std::max<int64_t>(top, 0); row <= std::min<int64_t>(bottom, kImageSize - 1); ++row) {
        int64_t first = left;
        int64_t last = right + 1;
        if (row == top || row == bottom) {
            fillRowClipped(row, first, last, kBoxPixel);
            continue;
        }
        int64_t a = left, b = left + 1;
        fillRowClipped(row, a, b, kBoxPixel);
        a = right;
        b = right + 1;
        fillRowClipped(row, a, b, kBoxPixel);
    }
}

void plotFour(const int32_t x[4], const int32_t y[4], RowBand rows) {
    // Samples off the image are clamped onto columns and rows 1..999, not dropped.
    for (int i = 0; i < 4; ++i) {
        const int32_t row = clampInt(wrapAdd(y[i], kScreenOffset), 1, kImageSize - 1);
        if (row < rows.first || row >= rows.end) continue;
        const int32_t column = clampInt(wrapAdd(x[i], kScreenOffset), 1, kImageSize - 1);
        frameImage.pixels[row * kImageSize + column] = kSamplePixel;
        noteDrawn(frameDrawn, row, column, column + 1);
    }
}

void plotSamples(const MeshVertex* vertices, int32_t count, RowBand rows) {
    for (int32_t n = 0; n < count; n += 4) {
        int32_t x[4], y[4];
        for (int lane = 0; lane < 4; ++lane) {
            x[lane] = static_cast<int32_t>(vertices[n + lane].x);
            y[lane] = static_cast<int32_t>(vertices[n + lane].y);
        }
        plotFour(x, y, rows);
    }
}
