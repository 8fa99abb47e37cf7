#include "raster/changed_rows.h"

#include <cstring>

#include "raster/fill.h"
#include "raster/surface_image.h"
#include "raster/triangle.h"

namespace {

constexpr DrawnRows rowsOf(RowSpan span) {
    DrawnRows rows{};
    for (RowSpan& r : rows.row) r = span;
    return rows;
}

// What the frame image's last clear cleared: what the frame before the last one drew.
constinit DrawnRows clearedFrameRows = rowsOf(kWholeRow);
DrawnRows changedRows;
// The images start zeroed, not clear.
constinit bool frameDirtied = true;
constinit bool depthDirtied = true;
// What the last frame drew again; the rest kept the frame before's pixels.
constinit ImageArea redrawnArea = kWholeImage;
// Of a frame that draws part of some rows again: what the frame before held on them
// outside the part, and its extents there.
uint32_t keptPixels[kPixelCount];
DrawnRows keptExtents;
// Raised by every write of the images other than the drawing primitives'.
uint32_t outsideWrites = 0;

// `patches`, where not null, is the surface image's patch plane, written wherever the
// image is (the span filler notes both in one set of extents) and cleared with it.
void clearDrawn(DrawnRows& drawn, bool& wholly, uint32_t* image, uint32_t value, uint16_t* patches = nullptr) {
    if (wholly) {
        fill32(image, value, kPixelCount);
        if (patches) fill16(patches, kNoPatch, kPixelCount);
    } else {
        for (int32_t r = 0; r < kImageSize; ++r) {
            const RowSpan span = drawn.row[r];
            if (span.left >= span.right) continue;
            fill32(image + r * kImageSize + span.left, value, span.right - span.left);
            if (patches) fill16(patches + r * kImageSize + span.left, kNoPatch, span.right - span.left);
        }
    }
    drawn = rowsOf(kEmptyRow);
    wholly = false;
}

}  // namespace

DrawnRows frameDrawn;
DrawnRows depthDrawn;

void clearDrawnFrame() {
    noteSurfaceImageStale();
    redrawnArea = kWholeImage;
    clearedFrameRows = frameDirtied ? rowsOf(kWholeRow) : frameDrawn;
    clearDrawn(frameDrawn, frameDirtied, frameImage.pixels, kClearPixel);
}

void clearDrawnDepth() {
    const bool patches = surfacePatchesNeedClearing();
    clearDrawn(depthDrawn, depthDirtied, reinterpret_cast<uint32_t*>(depthImage.depth),
               static_cast<uint32_t>(kDepthClear), patches ? surfaceImage.patch : nullptr);
    noteSurfacePatchesCleared();
}

void startDrawnFrameClearInRows() {
    noteSurfaceImageStale();
    redrawnArea = kWholeImage;
}

void clearDrawnFrameRows(int32_t first, int32_t end) {
    for (int32_t r = first; r < end; ++r) {
        const RowSpan span = frameDirtied ? kWholeRow : frameDrawn.row[r];
        clearedFrameRows.row[r] = span;
        if (span.left < span.right) fill32(frameImage.pixels + r * kImageSize + span.left, kClearPixel, span.right - span.left);
        frameDrawn.row[r] = kEmptyRow;
    }
}

void finishDrawnFrameClear() { frameDirtied = false; }

namespace {

// Columns from .. to - 1 of row r, where there are any, copied from `source` to `target`
// (the frame image or the kept pixels).
void copyColumns(uint32_t* target, const uint32_t* source, int32_t r, int32_t from, int32_t to) {
    if (from >= to) return;
    std::memcpy(target + r * kImageSize + from, source + r * kImageSize + from, sizeof(uint32_t) * (to - from));
}

}  // namespace

void clearDrawnFrameIn(ImageArea area) {
    noteSurfaceImageStale();
    redrawnArea = area;
    if (area.left == 0 && area.right == kImageSize) return clearDrawnFrameRows(area.rows.first, area.rows.end);
    for (int32_t r = area.rows.first; r < area.rows.end; ++r) {
        const RowSpan span = frameDirtied ? kWholeRow : frameDrawn.row[r];
        keptExtents.row[r] = span;
        copyColumns(keptPixels, frameImage.pixels, r, span.left, std::min<int32_t>(span.right, area.left));
        copyColumns(keptPixels, frameImage.pixels, r, std::max<int32_t>(span.left, area.right), span.right);
        const int32_t first = std::max<int32_t>(span.left, area.left), end = std::min<int32_t>(span.right, area.right);
        if (first < end) {
            fill32(frameImage.pixels + r * kImageSize + first, kClearPixel, end - first);
            clearedFrameRows.row[r] = RowSpan{static_cast<int16_t>(first), static_cast<int16_t>(end)};
        } else {
            clearedFrameRows.row[r] = kEmptyRow;
        }
    }
}

namespace {

// Columns zoneLeft .. zoneRight - 1 of row r as the frame before left them: `before` its
// extent, `now` the extent since (which holds it), and what lay outside `before` clear.
void restoreZone(int32_t r, int32_t zoneLeft, int32_t zoneRight, RowSpan before, RowSpan now) {
    const int32_t nowLeft = std::max<int32_t>(now.left, zoneLeft), nowRight = std::min<int32_t>(now.right, zoneRight);
    if (nowLeft >= nowRight) return;
    uint32_t* const row = frameImage.pixels + r * kImageSize;
    const int32_t keptLeft = std::max<int32_t>(before.left, nowLeft);
    const int32_t keptRight = std::min<int32_t>(before.right, nowRight);
    if (keptLeft >= keptRight) return fill32(row + nowLeft, kClearPixel, nowRight - nowLeft);
    if (nowLeft < keptLeft) fill32(row + nowLeft, kClearPixel, keptLeft - nowLeft);
    copyColumns(frameImage.pixels, keptPixels, r, keptLeft, keptRight);
    if (keptRight < nowRight) fill32(row + keptRight, kClearPixel, nowRight - keptRight);
}

}  // namespace

void restoreOutsideArea() {
    const ImageArea area = redrawnArea;
    if (area.left == 0 && area.right == kImageSize) return;
    for (int32_t r = area.rows.first; r < area.rows.end; ++r) {
        restoreZone(r, 0, area.left, keptExtents.row[r], frameDrawn.row[r]);
        restoreZone(r, area.right, kImageSize, keptExtents.row[r], frameDrawn.row[r]);
    }
}

uint32_t imageWritesOutsideFrames() { return outsideWrites; }

void clearDrawnDepthIn(ImageArea area) {
    uint32_t* const depths = reinterpret_cast<uint32_t*>(depthImage.depth);
    const auto value = static_cast<uint32_t>(kDepthClear);
    const bool patches = surfacePatchesNeedClearing();
    // Rows drawn again in part keep their extents: the rest of them still holds depths.
    const bool wholeRows = area.left == 0 && area.right == kImageSize;
    for (int32_t r = area.rows.first; r < area.rows.end; ++r) {
        const RowSpan span = depthDirtied ? kWholeRow : depthDrawn.row[r];
        const int32_t first = std::max<int32_t>(span.left, area.left), end = std::min<int32_t>(span.right, area.right);
        if (first < end) {
            fill32(depths + r * kImageSize + first, value, end - first);
            if (patches) fill16(surfaceImage.patch + r * kImageSize + first, kNoPatch, end - first);
        }
        if (wholeRows) depthDrawn.row[r] = kEmptyRow;
    }
}

// Every row's depths, and patches with them, have been cleared.
void finishDrawnDepthClear() {
    depthDirtied = false;
    noteSurfacePatchesCleared();
}

void noteFrameClearedWhole() {
    // Every pixel changed, and the frame on screen is no longer the one in the image.
    frameDirtied = true;
    ++outsideWrites;
}

void noteDepthClearedWhole() {
    fill16(surfaceImage.patch, kNoPatch, kPixelCount);
    noteSurfacePatchesCleared();
    ++outsideWrites;
    depthDrawn = rowsOf(kEmptyRow);
    depthDirtied = false;
}

void markImagesDirtied() {
    ++outsideWrites;
    frameDirtied = true;
    depthDirtied = true;
    noteSurfacePatchesDirtied();
}

bool frameImageDirtied() { return frameDirtied; }

const RowSpan* changedRowSpans() {
    if (frameDirtied) {
        changedRows = rowsOf(kWholeRow);
        return changedRows.row;
    }
    const ImageArea area = redrawnArea;
    for (int32_t r = 0; r < kImageSize; ++r) {
        const RowSpan before = clearedFrameRows.row[r];
        const RowSpan now = frameDrawn.row[r];
        const bool redrawn = r >= area.rows.first && r < area.rows.end;
        // Nothing outside the area's columns changed.
        const auto left = static_cast<int16_t>(std::max<int32_t>(std::min(before.left, now.left), area.left));
        const auto right = static_cast<int16_t>(std::min<int32_t>(std::max(before.right, now.right), area.right));
        changedRows.row[r] = redrawn && left < right ? RowSpan{left, right} : kEmptyRow;
    }
    return changedRows.row;
}
