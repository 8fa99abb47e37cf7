#include "scene/control_net.h"

#include <cmath>

#include "common/exact_math.h"
#include "scene/model.h"

namespace {

constexpr InteractionState kStartingInteraction = {0, 0, 0, kNoSelection, 0, 0, 0, 0, 0, 0};

ViewRotation currentRotation() {
    return viewRotation(interaction.angleSourceX, interaction.angleSourceZ);
}

// A selection that names a point of the model; any other value selects nothing.
bool selectionIsAPoint() {
    return interaction.selected >= 0 && interaction.selected < model.pointCount;
}

}  // namespace

ControlNet controlNet;
constinit InteractionState interaction = kStartingInteraction;

void resetScene() {
    resetModel();
    controlNet = ControlNet{};
    interaction = kStartingInteraction;
}

ViewRotation viewRotation(int32_t angleSourceX, int32_t angleSourceZ) {
    // The angle is formed in double; its sine and cosine are rounded to float once.
    const double thetaX = static_cast<double>(angleSourceX) * static_cast<double>(kAngleUnit);
    const double thetaZ = static_cast<double>(angleSourceZ) * static_cast<double>(kAngleUnit);
    return ViewRotation{static_cast<float>(std::cos(thetaX)), static_cast<float>(std::sin(thetaX)),
                        static_cast<float>(std::cos(thetaZ)), static_cast<float>(std::sin(thetaZ))};
}

// Each formula below is evaluated in double and rounded to float once, when stored.
void transformControlPoints() {
    const ViewRotation r = currentRotation();
    const double s = kViewScale;
    for (int32_t k = 0; k < model.pointCount; ++k) {
        const double x = model.points[k].x;
        const double y = model.points[k].y;
        const double z = model.points[k].z;
        const float y1 = static_cast<float>((y * r.cx + z * r.sx) * s);
        const float z1 = static_cast<float>((z * r.cx - y * r.sx) * s);
        const float x1 = static_cast<float>(x * s);
        const double dx1 = x1;
        const double dy1 = y1;
        modelView.points[k] = ControlPoint{static_cast<float>(dx1 * r.cz + dy1 * r.sz),
                                           static_cast<float>(dy1 * r.cz - dx1 * r.sz), z1};
    }
}

void applyDragPreview() {
    if (!selectionIsAPoint() || interaction.dragging != 1) return;
    ControlPoint& p = modelView.points[interaction.selected];
    p.x += static_cast<float>(wrapSub(interaction.currentX, interaction.pressX));
    p.y += static_cast<float>(wrapSub(interaction.currentY, interaction.pressY));
}

// The exact inverse of transformControlPoints, applied to the point as last drawn and
// with the angles as they are at the drop.
void commitDrag() {
    if (!selectionIsAPoint()) return;
    const int32_t k = interaction.selected;
    const ViewRotation r = currentRotation();
    const ControlPoint& v = modelView.points[k];
    const double x1 = v.x / kViewScale;  // single-precision divisions
    const double y1 = v.y / kViewScale;
    const double z1 = v.z / kViewScale;
    const double x2 = static_cast<float>(x1 * r.cz - y1 * r.sz);
    const double y2 = static_cast<float>(x1 * r.sz + y1 * r.cz);
    model.points[k] = ControlPoint{static_cast<float>(x2), static_cast<float>(y2 * r.cx - z1 * r.sx),
                                   static_cast<float>(y2 * r.sx + z1 * r.cx)};
    noteModelChanged();
}
