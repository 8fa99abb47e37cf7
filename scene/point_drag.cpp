#include "scene/point_drag.h"

#include "common/exact_math.h"
#include "scene/model.h"
#include "scene/point_selection.h"

namespace {

// An axis whose direction on screen is shorter than this part of its length counts as
// seen end-on: near the line of sight a small movement would throw the point far.
constexpr double kEndOnPart = 1.0 / 16.0;

float* coordinate(ControlPoint& p, uint8_t axis) { return axis == kAxisX ? &p.x : axis == kAxisY ? &p.y : &p.z; }

ControlPoint movedAlong(ControlPoint p, uint8_t axis, double travel) {
    float* c = coordinate(p, axis);
    *c = static_cast<float>(static_cast<double>(*c) + travel);
    return p;
}

int32_t dragOffsetX() { return wrapSub(interaction.currentX, interaction.pressX); }
int32_t dragOffsetY() { return wrapSub(interaction.currentY, interaction.pressY); }

}  // namespace

double axisTravel(const ViewMap& map, uint8_t axis, int32_t dx, int32_t dy) {
    // The axis's unit vector turned into the view, in pixels: x only turns about z; y and
    // z first turn about x.
    const ViewRotation& r = map.rotation;
    double sx = 0.0, sy = 0.0;
    if (axis == kAxisX) {
        sx = r.cz;
        sy = -static_cast<double>(r.sz);
    } else {
        const double y1 = axis == kAxisY ? r.cx : r.sx;
        sx = y1 * r.sz;
        sy = y1 * r.cz;
    }
    const double length = sx * sx + sy * sy;  // the screen part of a unit vector, squared
    if (length < kEndOnPart * kEndOnPart) return 0.0;
    return (dx * sx + dy * sy) / (length * map.scale);
}

void previewDraggedPoints() {
    const int32_t* points = nullptr;
    const int32_t count = draggedPoints(interaction.selected, &points);
    const int32_t dx = dragOffsetX();
    const int32_t dy = dragOffsetY();
    if (interaction.axisLock != kAxisFree) {
        const ViewMap map = currentViewMap();
        const double travel = axisTravel(map, interaction.axisLock, dx, dy);
        for (int32_t i = 0; i < count; ++i) {
            modelView.points[points[i]] = viewOf(map, movedAlong(model.points[points[i]], interaction.axisLock, travel));
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        ControlPoint& p = modelView.points[points[i]];
        p.x += static_cast<float>(dx);
        p.y += static_cast<float>(dy);
    }
}

int32_t draggedMoves(PointMove* moves) {
    const int32_t* points = nullptr;
    const int32_t count = draggedPoints(interaction.selected, &points);
    if (count == 0) return 0;
    const ViewMap map = currentViewMap();
    const int32_t held = interaction.selected;
    // The held point first, the others after it in the order they were chosen.
    moves[0].point = held;
    int32_t at = 1;
    for (int32_t i = 0; i < count; ++i)
        if (points[i] != held) moves[at++].point = points[i];
    if (interaction.axisLock != kAxisFree) {
        const double travel = axisTravel(map, interaction.axisLock, dragOffsetX(), dragOffsetY());
        for (int32_t i = 0; i < count; ++i) moves[i].to = movedAlong(model.points[moves[i].point], interaction.axisLock, travel);
        return count;
    }
    // The inverse of the view transform, applied to the held point as last drawn; the
    // others follow by the same vector.
    const ControlPoint from = model.points[held];
    const ControlPoint to = modelOf(map, modelView.points[held]);
    const double move[3] = {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y,
                            static_cast<double>(to.z) - from.z};
    moves[0].to = to;
    for (int32_t i = 1; i < count; ++i) {
        const ControlPoint& p = model.points[moves[i].point];
        moves[i].to = ControlPoint{static_cast<float>(p.x + move[0]), static_cast<float>(p.y + move[1]),
                                   static_cast<float>(p.z + move[2])};
    }
    return count;
}
