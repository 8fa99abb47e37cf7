#include "app/redrawn_rows.h"

#include <algorithm>
#include <cstring>

#include "app/model_surface.h"
#include "common/exact_math.h"
#include "raster/changed_rows.h"
#include "scene/model.h"

namespace {

// Past this many pixels a frame is drawn whole: the saving would be small.
constexpr int32_t kMostPixelsRedrawn = 600 * kImageSize;

constexpr ImageArea kNoArea = {{kImageSize, 0}, kImageSize, 0};

struct DrawnFrame {
    bool valid;
    FrameShape shape;
    int32_t patchCount, pointCount;
    uint32_t outsideWrites;
    ControlPoint points[kMaxModelPoints];
    uint32_t serials[kMaxPatches];
    ImageArea netAreas[kMaxPatches];
    ImageArea surfaceAreas[kMaxPatches];
};

DrawnFrame last;
ImageArea netAreasNow[kMaxPatches];  // of the frame being drawn

int32_t inImage(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kImageSize)); }

// Rows top .. bottom - 1 and columns left .. right - 1, of those inside the image.
ImageArea clampedArea(int64_t top, int64_t bottom, int64_t left, int64_t right) {
    return ImageArea{{inImage(top), inImage(bottom)}, inImage(left), inImage(right)};
}

// The box of a patch's view points: every net segment lies there.
ImageArea netAreaOf(const ControlPoint view[kPointCount]) {
    int32_t top = screenRow(view[0].y), bottom = top;
    int32_t left = screenColumn(view[0].x), right = left;
    for (int k = 1; k < kPointCount; ++k) {
        const int32_t r = screenRow(view[k].y), c = screenColumn(view[k].x);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
        left = std::min(left, c);
        right = std::max(right, c);
    }
    return clampedArea(top, int64_t{bottom} + 1, left, int64_t{right} + 1);
}

// 6 x 3 pixels: three columns left of the point and two right of it.
ImageArea markerArea(const ControlPoint& p) {
    const int64_t r = screenRow(p.y), c = screenColumn(p.x);
    return clampedArea(r - 1, r + 2, c - 3, c + 3);
}

bool isEmpty(const ImageArea& a) { return a.rows.first >= a.rows.end || a.left >= a.right; }

void include(ImageArea& into, const ImageArea& a) {
    if (isEmpty(a)) return;
    into.rows.first = std::min(into.rows.first, a.rows.first);
    into.rows.end = std::max(into.rows.end, a.rows.end);
    into.left = std::min(into.left, a.left);
    into.right = std::max(into.right, a.right);
}

bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

bool sameShape(const FrameShape& a, const FrameShape& b) {
    // Lit colours do not come from the colour box.
    return a.filled == b.filled && a.lit == b.lit && a.strips == b.strips && a.overlay == b.overlay &&
           a.selected == b.selected && a.selectionVersion == b.selectionVersion &&
           (a.lit || sameBits(&a.box, &b.box, sizeof a.box));
}

}  // namespace

ImageArea areaToRedraw(const FrameShape& shape) {
    for (int32_t p = 0; p < model.patchCount; ++p) netAreasNow[p] = netAreaOf(modelPatchView(p));
    if (shape.overlay || !last.valid || !sameShape(shape, last.shape) || last.patchCount != model.patchCount ||
        last.pointCount != model.pointCount || last.outsideWrites != imageWritesOutsideFrames())
        return kWholeImage;
    ImageArea area = kNoArea;
    for (int32_t k = 0; k < model.pointCount; ++k) {
        if (sameBits(&last.points[k], &modelView.points[k], sizeof(ControlPoint))) continue;
        include(area, markerArea(last.points[k]));
        include(area, markerArea(modelView.points[k]));
    }
    const uint32_t* serials = keptModelSurface()->patchSerials;
    int32_t patchesChanged = 0;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        if (serials[p] == last.serials[p]) continue;
        ++patchesChanged;
        include(area, last.netAreas[p]);
        include(area, netAreasNow[p]);
        include(area, last.surfaceAreas[p]);
        include(area, modelPatchSurfaceArea(p, shape.strips, !shape.filled));
    }
    if (isEmpty(area)) return ImageArea{{0, 0}, 0, 0};
    // A filled frame that draws every patch of a model again (a turn of a lit one) keeps
    // only the clear around the surface, and would pay for it with the columns' walk, the
    // rows' edges copied aside and, on several threads, the clear and nets drawn ahead of
    // the bands instead of in them.
    if (shape.filled && model.patchCount >= 2 && patchesChanged == model.patchCount) return kWholeImage;
    if (!shape.filled) {
        area.left = 0;
        area.right = kImageSize;
    }
    const int32_t pixels = (area.rows.end - area.rows.first) * (area.right - area.left);
    return pixels > kMostPixelsRedrawn ? kWholeImage : area;
}

bool netMayReach(int32_t patch, const ImageArea& area) {
    const ImageArea& net = netAreasNow[patch];
    return net.rows.first < area.rows.end && net.rows.end > area.rows.first && net.left < area.right &&
           net.right > area.left;
}

void noteFrameDrawn(const FrameShape& shape) {
    last.valid = true;
    last.shape = shape;
    last.patchCount = model.patchCount;
    last.pointCount = model.pointCount;
    last.outsideWrites = imageWritesOutsideFrames();
    std::memcpy(last.points, modelView.points, sizeof(ControlPoint) * static_cast<size_t>(model.pointCount));
    std::memcpy(last.serials, keptModelSurface()->patchSerials, sizeof(uint32_t) * static_cast<size_t>(model.patchCount));
    std::memcpy(last.netAreas, netAreasNow, sizeof(ImageArea) * static_cast<size_t>(model.patchCount));
    for (int32_t p = 0; p < model.patchCount; ++p)
        last.surfaceAreas[p] = modelPatchSurfaceArea(p, shape.strips, !shape.filled);
}

void forgetFrameDrawn() { last.valid = false; }
