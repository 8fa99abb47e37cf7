#include "app/redrawn_rows.h"

#include <algorithm>
#include <cstring>

#include "app/model_surface.h"
#include "common/exact_math.h"
#include "raster/changed_rows.h"
#include "scene/model.h"

namespace {

// Past this many rows a frame is drawn whole: the saving would be small.
constexpr int32_t kMostRowsRedrawn = 600;

struct DrawnFrame {
    bool valid;
    FrameShape shape;
    int32_t patchCount, pointCount;
    uint32_t outsideWrites;
    ControlPoint points[kMaxModelPoints];
    uint32_t serials[kMaxPatches];
    RowBand netRows[kMaxPatches];
    RowBand surfaceRows[kMaxPatches];
};

DrawnFrame last;
RowBand netRowsNow[kMaxPatches];  // of the frame being drawn

RowBand clampedRows(int64_t first, int64_t end) {
    return RowBand{static_cast<int32_t>(std::clamp<int64_t>(first, 0, kImageSize)),
                   static_cast<int32_t>(std::clamp<int64_t>(end, 0, kImageSize))};
}

// The rows between a patch's highest and lowest view point: every net segment lies there.
RowBand netRowsOf(const ControlPoint view[kPointCount]) {
    int32_t top = screenRow(view[0].y), bottom = top;
    for (int k = 1; k < kPointCount; ++k) {
        const int32_t r = screenRow(view[k].y);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
    }
    return clampedRows(top, int64_t{bottom} + 1);
}

RowBand markerRows(const ControlPoint& p) {
    const int64_t r = screenRow(p.y);
    return clampedRows(r - 1, r + 2);
}

void include(RowBand& into, RowBand rows) {
    if (rows.first >= rows.end) return;
    into.first = std::min(into.first, rows.first);
    into.end = std::max(into.end, rows.end);
}

bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

bool sameShape(const FrameShape& a, const FrameShape& b) {
    // Lit colours do not come from the colour box.
    return a.filled == b.filled && a.lit == b.lit && a.strips == b.strips && a.overlay == b.overlay &&
           a.selected == b.selected &&
           (a.lit || sameBits(&a.box, &b.box, sizeof a.box));
}

}  // namespace

RowBand rowsToRedraw(const FrameShape& shape) {
    for (int32_t p = 0; p < model.patchCount; ++p) netRowsNow[p] = netRowsOf(modelPatchView(p));
    if (shape.overlay || !last.valid || !sameShape(shape, last.shape) || last.patchCount != model.patchCount ||
        last.pointCount != model.pointCount || last.outsideWrites != imageWritesOutsideFrames())
        return kAllRows;
    RowBand rows{kImageSize, 0};
    for (int32_t k = 0; k < model.pointCount; ++k) {
        if (sameBits(&last.points[k], &modelView.points[k], sizeof(ControlPoint))) continue;
        include(rows, markerRows(last.points[k]));
        include(rows, markerRows(modelView.points[k]));
    }
    const uint32_t* serials = keptModelSurface()->patchSerials;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        if (serials[p] == last.serials[p]) continue;
        include(rows, last.netRows[p]);
        include(rows, netRowsNow[p]);
        include(rows, last.surfaceRows[p]);
        include(rows, modelPatchSurfaceRows(p, shape.strips, !shape.filled));
    }
    if (rows.first >= rows.end) return RowBand{0, 0};
    return rows.end - rows.first > kMostRowsRedrawn ? kAllRows : rows;
}

bool netMayReach(int32_t patch, RowBand rows) {
    return netRowsNow[patch].first < rows.end && netRowsNow[patch].end > rows.first;
}

void noteFrameDrawn(const FrameShape& shape) {
    last.valid = true;
    last.shape = shape;
    last.patchCount = model.patchCount;
    last.pointCount = model.pointCount;
    last.outsideWrites = imageWritesOutsideFrames();
    std::memcpy(last.points, modelView.points, sizeof(ControlPoint) * static_cast<size_t>(model.pointCount));
    std::memcpy(last.serials, keptModelSurface()->patchSerials, sizeof(uint32_t) * static_cast<size_t>(model.patchCount));
    std::memcpy(last.netRows, netRowsNow, sizeof(RowBand) * static_cast<size_t>(model.patchCount));
    for (int32_t p = 0; p < model.patchCount; ++p)
        last.surfaceRows[p] = modelPatchSurfaceRows(p, shape.strips, !shape.filled);
}

void forgetFrameDrawn() { last.valid = false; }
