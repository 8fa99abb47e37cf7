#include "raster/changed_rows.h"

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
// The rows the last frame drew again; the others kept the frame before's pixels.
constinit RowBand redrawnRows = kAllRows;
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
    redrawnRows = kAllRows;
    clearedFrameRows = frameDirtied ? rowsOf(kWholeRow) : frameDrawn;
    clearDrawn(frameDrawn, frameDirtied, frameImage.pixels, kClearPixel);
}

void clearDrawnDepth() {
    const bool patches = surfacePatchesNeedClearing();
    clearDrawn(depthDrawn, depthDirtied, reinterpret_cast<uint32_t*>(depthImage.depth),
               static_cast<uint32_t>(kDepthClear), patches ? surfaceImage.patch : nullptr);
    noteSurfacePatchesCleared();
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

void clearDrawnFrameForRows(RowBand rows) {
    noteSurfaceImageStale();
    redrawnRows = rows;
    clearDrawnFrameRows(rows.first, rows.end);
}

uint32_t imageWritesOutsideFrames() { return outsideWrites; }

void clearDrawnDepthRows(int32_t first, int32_t end) {
    uint32_t* const depths = reinterpret_cast<uint32_t*>(depthImage.depth);
    const auto value = static_cast<uint32_t>(kDepthClear);
    const bool patches = surfacePatchesNeedClearing();
    for (int32_t r = first; r < end; ++r) {
        const RowSpan span = depthDirtied ? kWholeRow : depthDrawn.row[r];
        if (span.left < span.right) {
            fill32(depths + r * kImageSize + span.left, value, span.right - span.left);
            if (patches) fill16(surfaceImage.patch + r * kImageSize + span.left, kNoPatch, span.right - span.left);
        }
        depthDrawn.row[r] = kEmptyRow;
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
    for (int32_t r = 0; r < kImageSize; ++r) {
        const RowSpan before = clearedFrameRows.row[r];
        const RowSpan now = frameDrawn.row[r];
        const bool redrawn = r >= redrawnRows.first && r < redrawnRows.end;
        changedRows.row[r] = redrawn ? RowSpan{std::min(before.left, now.left), std::max(before.right, now.right)} : kEmptyRow;
    }
    return changedRows.row;
}
