#include "app/view_navigation.h"

#include "common/exact_math.h"
#include "raster/frame_image.h"
#include "scene/model.h"

namespace {

// The largest squared model-space distance of a control point from (cx, cy, cz), in double.
double farthestSquared(double cx, double cy, double cz) {
    int32_t count = 0;
    const ControlPoint* points = viewedPoints(&count);
    double farthest = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double dx = points[i].x - cx;
        const double dy = points[i].y - cy;
        const double dz = points[i].z - cz;
        const double squared = dx * dx + dy * dy + dz * dz;
        if (squared > farthest) farthest = squared;
    }
    return farthest;
}

// The squared view distance from the image centre of the control point farthest from it,
// at any angle: rotations keep distances.
double reachSquared(const ViewPlacement& placement) {
    const double s = viewScale(placement.zoomStep);
    return s * s * farthestSquared(placement.centreX, placement.centreY, placement.centreZ);
}

// A new placement is taken when every control point stays within kViewLimit, or, where
// the view already reaches farther (a far drag, the starting view of a huge net), when it
// reaches no farther than before.
bool takeIfWithinLimit(const ViewPlacement& next) {
    const double limit = kViewLimit * kViewLimit;
    const double before = reachSquared(viewPlacement);
    const double after = reachSquared(next);
    if (after > limit && after > before) return false;
    viewPlacement = next;
    return true;
}

void moveCentre(ViewPlacement* placement, const double offset[3]) {
    placement->centreX += offset[0];
    placement->centreY += offset[1];
    placement->centreZ += offset[2];
}

}  // namespace

const ControlPoint* viewedPoints(int32_t* count) {
    *count = model.pointCount;
    return model.points;
}

int32_t zoomViewAbout(int32_t steps, double x, double y) {
    const ViewRotation rotation = currentViewMap().rotation;
    double direction[3];
    unrotate(rotation, x, y, 0.0, direction);  // the model direction of the fixed view point
    const int32_t sign = steps < 0 ? -1 : 1;
    int32_t taken = 0;
    while (taken != steps) {
        const int32_t step = viewPlacement.zoomStep + sign;
        if (step < kMinZoomStep || step > kMaxZoomStep) break;
        // The model point shown at (x, y) is c + R^-1 (x, y, 0) / s; it keeps its place
        // when c moves by R^-1 (x, y, 0) * (1/s - 1/s').
        const double change = 1.0 / viewScale(viewPlacement.zoomStep) - 1.0 / viewScale(step);
        const double offset[3] = {direction[0] * change, direction[1] * change, direction[2] * change};
        ViewPlacement next = viewPlacement;
        next.zoomStep = step;
        moveCentre(&next, offset);
        if (!takeIfWithinLimit(next)) break;
        taken += sign;
    }
    return taken;
}

bool panView(int32_t dx, int32_t dy) {
    // The model moves with the cursor: the centre moves the other way, by the same
    // distance in model units.
    const double s = viewScale(viewPlacement.zoomStep);
    double offset[3];
    unrotate(currentViewMap().rotation, -dx / s, -dy / s, 0.0, offset);
    ViewPlacement next = viewPlacement;
    moveCentre(&next, offset);
    return takeIfWithinLimit(next);
}

void fitView() {
    int32_t count = 0;
    const ControlPoint* points = viewedPoints(&count);
    float lo[3] = {points[0].x, points[0].y, points[0].z};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (int32_t i = 1; i < count; ++i) {
        const float p[3] = {points[i].x, points[i].y, points[i].z};
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < lo[axis]) lo[axis] = p[axis];
            if (p[axis] > hi[axis]) hi[axis] = p[axis];
        }
    }
    ViewPlacement fitted{};
    // Halves of the float ends, added in double: no overflow even at the float range's ends.
    fitted.centreX = 0.5 * lo[0] + 0.5 * hi[0];
    fitted.centreY = 0.5 * lo[1] + 0.5 * hi[1];
    fitted.centreZ = 0.5 * lo[2] + 0.5 * hi[2];
    const double farthest = farthestSquared(fitted.centreX, fitted.centreY, fitted.centreZ);
    // The largest step that fits: the scale grows with the step, so a bisection finds it.
    int32_t fits = kMinZoomStep;
    int32_t tooClose = kMaxZoomStep + 1;
    while (tooClose - fits > 1) {
        const int32_t middle = fits + (tooClose - fits) / 2;
        const double s = viewScale(middle);
        if (s * s * farthest <= kFitRadius * kFitRadius) fits = middle;
        else tooClose = middle;
    }
    fitted.zoomStep = fits;
    viewPlacement = fitted;
}

void resetView() {
    resetViewPlacement();
    interaction.angleSourceX = 0;
    interaction.angleSourceZ = 0;
}

int32_t openingZoomStep() {
    const ViewPlacement placement = viewPlacement;
    const int32_t angleX = interaction.angleSourceX, angleZ = interaction.angleSourceZ;
    fitViewIfNetIsOffScale();
    const int32_t step = viewPlacement.zoomStep;
    viewPlacement = placement;
    interaction.angleSourceX = angleX;
    interaction.angleSourceZ = angleZ;
    return step;
}

void fitViewIfNetIsOffScale() {
    resetView();
    const ViewMap start = currentViewMap();
    int32_t count = 0;
    const ControlPoint* points = viewedPoints(&count);
    bool inside = true;
    int32_t left = kImageSize, right = -1, top = kImageSize, bottom = -1;
    for (int32_t i = 0; i < count; ++i) {
        const ControlPoint view = viewOf(start, points[i]);
        // Out-of-range conversions give INT32_MIN, which the wrap keeps far outside.
        const int32_t column = wrapAdd(roundToInt32(view.x), kScreenOffset);
        const int32_t row = wrapAdd(roundToInt32(view.y), kScreenOffset);
        if (column < 0 || column >= kImageSize || row < 0 || row >= kImageSize) {
            inside = false;
            break;
        }
        left = column < left ? column : left;
        right = column > right ? column : right;
        top = row < top ? row : top;
        bottom = row > bottom ? row : bottom;
    }
    constexpr int32_t kQuarter = kImageSize / 4;
    if (!inside || (right - left < kQuarter && bottom - top < kQuarter)) fitView();
}
