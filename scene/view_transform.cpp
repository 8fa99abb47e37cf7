#include "scene/view_transform.h"

#include <cmath>

#include "common/exact_math.h"
#include "scene/model.h"

namespace {

// 2^(j/4) for j = 0..3, correctly rounded.
constexpr double kQuarterPowers[4] = {1.0, 0x1.306fe0a31b715p+0, 0x1.6a09e667f3bcdp+0, 0x1.ae89f995ad3adp+0};

constexpr ViewPlacement kStartingPlacement = {0.0, 0.0, 0.0, 0, 0};

// Adding a zero centre would turn a -0 into +0: the starting view keeps every bit.
double plusCentre(double value, double centre) {
    return centre == 0.0 ? value : value + centre;
}

// A selection that names a point of the model; any other value selects nothing.
bool selectionIsAPoint() {
    return interaction.selected >= 0 && interaction.selected < model.pointCount;
}

}  // namespace

constinit ViewPlacement viewPlacement = kStartingPlacement;

void resetViewPlacement() { viewPlacement = kStartingPlacement; }

ViewRotation viewRotation(int32_t angleSourceX, int32_t angleSourceZ) {
    // The angle is formed in double; its sine and cosine are rounded to float once.
    const double thetaX = static_cast<double>(angleSourceX) * static_cast<double>(kAngleUnit);
    const double thetaZ = static_cast<double>(angleSourceZ) * static_cast<double>(kAngleUnit);
    return ViewRotation{static_cast<float>(std::cos(thetaX)), static_cast<float>(std::sin(thetaX)),
                        static_cast<float>(std::cos(thetaZ)), static_cast<float>(std::sin(thetaZ))};
}

double viewScale(int32_t zoomStep) {
    // k >> 2 rounds toward minus infinity and k & 3 is then the remainder in 0..3.
    return static_cast<double>(kViewScale) * std::ldexp(kQuarterPowers[zoomStep & 3], zoomStep >> 2);
}

ViewMap viewMapOf(const ViewPlacement& placement, int32_t angleSourceX, int32_t angleSourceZ) {
    return ViewMap{viewRotation(angleSourceX, angleSourceZ), viewScale(placement.zoomStep), placement.centreX,
                   placement.centreY, placement.centreZ};
}

ViewMap currentViewMap() {
    return viewMapOf(viewPlacement, interaction.angleSourceX, interaction.angleSourceZ);
}

ControlPoint viewOf(const ViewMap& map, const ControlPoint& model) {
    const ViewRotation& r = map.rotation;
    const double s = map.scale;
    const double x = static_cast<double>(model.x) - map.centreX;
    const double y = static_cast<double>(model.y) - map.centreY;
    const double z = static_cast<double>(model.z) - map.centreZ;
    // Turn about x and scale, then turn about z from the stored floats.
    const float y1 = static_cast<float>((y * r.cx + z * r.sx) * s);
    const float z1 = static_cast<float>((z * r.cx - y * r.sx) * s);
    const float x1 = static_cast<float>(x * s);
    const double dx1 = x1;
    const double dy1 = y1;
    return ControlPoint{static_cast<float>(dx1 * r.cz + dy1 * r.sz), static_cast<float>(dy1 * r.cz - dx1 * r.sz),
                        z1};
}

ControlPoint modelOf(const ViewMap& map, const ControlPoint& view) {
    const ViewRotation& r = map.rotation;
    // A float divided in double and rounded to float is the float division's result.
    const double x1 = static_cast<float>(view.x / map.scale);
    const double y1 = static_cast<float>(view.y / map.scale);
    const double z1 = static_cast<float>(view.z / map.scale);
    const double x2 = static_cast<float>(x1 * r.cz - y1 * r.sz);
    const double y2 = static_cast<float>(x1 * r.sz + y1 * r.cz);
    return ControlPoint{static_cast<float>(plusCentre(x2, map.centreX)),
                        static_cast<float>(plusCentre(y2 * r.cx - z1 * r.sx, map.centreY)),
                        static_cast<float>(plusCentre(y2 * r.sx + z1 * r.cx, map.centreZ))};
}

void unrotate(const ViewRotation& r, double x, double y, double z, double model[3]) {
    const double x2 = x * r.cz - y * r.sz;
    const double y2 = x * r.sz + y * r.cz;
    model[0] = x2;
    model[1] = y2 * r.cx - z * r.sx;
    model[2] = y2 * r.sx + z * r.cx;
}

void transformControlPoints() {
    const ViewMap map = currentViewMap();
    for (int32_t k = 0; k < model.pointCount; ++k) modelView.points[k] = viewOf(map, model.points[k]);
}

void applyDragPreview() {
    if (!selectionIsAPoint() || interaction.dragging != 1) return;
    ControlPoint& p = modelView.points[interaction.selected];
    p.x += static_cast<float>(wrapSub(interaction.currentX, interaction.pressX));
    p.y += static_cast<float>(wrapSub(interaction.currentY, interaction.pressY));
}

// The inverse of the view transform, applied to the point as last drawn and with the
// view as it is at the drop.
void commitDrag() {
    if (!selectionIsAPoint()) return;
    const int32_t k = interaction.selected;
    model.points[k] = modelOf(currentViewMap(), modelView.points[k]);
    noteModelChanged();
}
