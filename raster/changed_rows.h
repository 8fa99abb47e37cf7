#pragma once
// Which part of each row the drawing primitives wrote, so that a frame clears only what
// the frame before it drew, and shells copy only what changed to the window.
//
// Every primitive notes the columns it writes on a row (net runs, markers, samples,
// spans) in the drawn extents of the image it writes. A clear of drawn rows clears
// exactly those extents and empties them; with every pixel outside them still clear, the
// image is then the same as after a full clear. Anything that writes an image other than
// through the primitives must call markImagesDirtied.

#include <algorithm>
#include <cstdint>

#include "raster/frame_image.h"
#include "raster/image_area.h"

struct RowSpan {
    int16_t left;   // first column that may have changed
    int16_t right;  // one past the last; the row is unchanged when left >= right
};

// One span per row, row 0 first. An empty row is {kImageSize, 0}, so that noting a run
// is one minimum and one maximum.
struct DrawnRows {
    RowSpan row[kImageSize];
};

constexpr RowSpan kEmptyRow = {kImageSize, 0};
constexpr RowSpan kWholeRow = {0, kImageSize};

extern DrawnRows frameDrawn;  // written in the frame image since its last clear
extern DrawnRows depthDrawn;  // written in the depth image (and the surface image) since its last clear

// Columns left .. right - 1 of a row inside the image were written (left < right).
inline void noteDrawn(DrawnRows& drawn, int32_t row, int32_t left, int32_t right) {
    RowSpan& span = drawn.row[row];
    span.left = static_cast<int16_t>(std::min<int32_t>(span.left, left));
    span.right = static_cast<int16_t>(std::max<int32_t>(span.right, right));
}

// The pipeline's clears: each fills only its image's drawn extents with the clear value
// (the whole image after markImagesDirtied) and empties them. The depth clear clears the
// surface image's patch plane with it (raster/surface_image.h).
void clearDrawnFrame();
void clearDrawnDepth();

// The two clears in bands of rows, drawn at once on several threads: the frame's start
// call first, then each band clears rows first .. end - 1 alone; once every row has
// been, the finish call. The depth clear
// of `area` clears only its columns, and keeps the extents of rows it clears in part.
void startDrawnFrameClearInRows();
void clearDrawnFrameRows(int32_t first, int32_t end);
void finishDrawnFrameClear();
void clearDrawnDepthIn(ImageArea area);
void finishDrawnDepthClear();

// The clear of a frame that draws only `area` again and keeps everything else of the frame
// before, pixels and extents (which must then be what this frame would draw there): the
// area is cleared within each row's extent, and changedRowSpans reports the area alone.
// Rows drawn again whole lose their extents; rows drawn again in part keep them, since
// the rest of them still holds the frame before. The primitives that clip to rows alone
// (the nets, the markers) may write the rest of those rows: restoreOutsideArea, after the
// frame's last primitive, puts back what the frame before held there.
void clearDrawnFrameIn(ImageArea area);
void restoreOutsideArea();

// A number raised by every write of the images other than by the primitives (the full
// clears, markImagesDirtied): while it stands, the images hold only what frames drew.
uint32_t imageWritesOutsideFrames();

// Called by the full clears, clearFrame and clearDepth. A full clear of the frame image
// counts as dirtying it: every pixel changed.
void noteFrameClearedWhole();
void noteDepthClearedWhole();

// Something other than the primitives wrote the frame or depth image (or their contents
// are unknown, as at start-up): the next clear of each clears it whole.
void markImagesDirtied();

// True from markImagesDirtied until the frame image is next cleared.
bool frameImageDirtied();

// kImageSize spans, row 0 first: the union of what the frame before the last one and the
// last one drew on each row (nothing on a row the last frame kept). Every row is whole after a frame that cleared everything.
const RowSpan* changedRowSpans();
