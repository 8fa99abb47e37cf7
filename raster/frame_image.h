#pragma once
// The frame image and the overlay primitives drawn on it.
//
// 1000 x 1000 pixels, row 0 at the top; pixel (column c, row r) is element r * 1000 + c.
// A pixel read as a little-endian 32-bit value is 0xPPRRGGBB: in memory order blue,
// green, red, then the pick byte. The pick byte holds k on the pixels of the marker of
// model point k (254 for every k from 254 on: the byte cannot number them all) and kNoPick
// everywhere else; the window ignores it. The pick image beside the frame holds the
// whole point number of every marker pixel.
// Screen mapping: view point (x, y) lands on column rnd(x) + 500, row rnd(y) + 500.
// Nothing outside the image is ever written: pixels that fall beyond an edge are dropped.

#include <cstdint>

#include "common/exact_math.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "tessellation/grid_mesh.h"

constexpr int32_t kImageSize = 1000;
constexpr int32_t kPixelCount = kImageSize * kImageSize;
constexpr int32_t kScreenOffset = 500;

// The pick byte of a pixel with nothing to pick.
constexpr uint8_t kNoPick = 255;

constexpr uint32_t kClearPixel = 0xFF000000u;   // black, nothing to pick
constexpr uint32_t kNetPixel = 0xFF00FF00u;     // green, nothing to pick
constexpr uint32_t kSamplePixel = 0xFFFFFFFFu;  // white, nothing to pick
constexpr uint32_t kMarkerWhite = 0x00FFFFFFu;  // or'ed with k << 24
constexpr uint32_t kMarkerRed = 0x00FF0000u;    // the selected point's marker

struct alignas(16) FrameImage {
    uint32_t pixels[kPixelCount];
};

extern FrameImage frameImage;

inline uint8_t pickByteAt(int32_t column, int32_t row) {
    return static_cast<uint8_t>(frameImage.pixels[row * kImageSize + column] >> 24);
}

// The point number of each marker pixel, written by drawMarkers alone. It means something
// only where the frame's pick byte is not kNoPick: everything drawn over a marker writes
// kNoPick into the frame, so this image needs no clearing of its own.
struct PickImage {
    uint16_t point[kPixelCount];
};
extern PickImage pickImage;
static_assert(kMaxModelPoints <= 0xFFFF, "a pick image entry holds any point number");

// The pick byte of model point k's marker.
constexpr uint8_t markerPickByte(int32_t k) { return static_cast<uint8_t>(k < kNoPick - 1 ? k : kNoPick - 1); }

// The model point whose marker the frame shows at pixel (column, row) inside the image,
// or kNoSelection.
inline int32_t pickedPoint(int32_t column, int32_t row) {
    const int32_t at = row * kImageSize + column;
    if (static_cast<uint8_t>(frameImage.pixels[at] >> 24) == kNoPick) return kNoSelection;
    return pickImage.point[at];
}

// The screen mapping of a view coordinate.
inline int32_t screenColumn(float x) { return wrapAdd(roundToInt32(x), kScreenOffset); }
inline int32_t screenRow(float y) { return wrapAdd(roundToInt32(y), kScreenOffset); }

// The rows first .. end - 1 a drawing call writes, of the ones it would write: a frame
// drawn in bands of rows, each band with every primitive in the frame's order, is the
// same bytes as one drawn whole, since no primitive's pixels on one row depend on those
// on another.
struct RowBand {
    int32_t first, end;
};
constexpr RowBand kAllRows = {0, kImageSize};

void clearFrame();
void drawControlNet(const ControlPoint view[kPointCount], RowBand rows = kAllRows);
void drawNetSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RowBand rows = kAllRows);
void drawRun(int32_t row, int32_t a, int32_t b);
// A net segment's pixels in another colour (its pick byte kNoPick), as overlays draw them.
void drawSegmentOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, RowBand rows = kAllRows);
void drawRunOf(int32_t row, int32_t a, int32_t b, uint32_t pixel);
// The markers of view points 0 .. count - 1 in that order, the selected one red: where
// markers overlap, the higher point number wins.
void drawMarkers(const ControlPoint* view, int32_t count, int32_t selected, RowBand rows = kAllRows);
void plotFour(const int32_t x[4], const int32_t y[4], RowBand rows = kAllRows);
// Point mode's white points: `count` (a multiple of 4) mesh vertices in order, four at a
// time, each at the whole numbers its x and y hold.
void plotSamples(const MeshVertex* vertices, int32_t count, RowBand rows = kAllRows);
