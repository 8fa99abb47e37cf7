#include "scene/control_net.h"

#include <cmath>

#include "common/exact_math.h"
#include "scene/model.h"
#include "scene/view_transform.h"

namespace {

constexpr InteractionState kStartingInteraction = {
    {0, 0, kNoSelection, 0, 0, 0, 0, 0, DisplayMode::kSamplePoints, DisplayMode::kPositionColours, 0, 0, {}}, 0};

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
    resetViewPlacement();
}

ViewRotation viewRotation(int32_t angleSourceX, int32_t angleSourceZ) {
    // The angle is formed in double; its sine and cosine are rounded to float once.
    const double thetaX = static_cast<double>(angleSourceX) * static_cast<double>(kAngleUnit);
    const double thetaZ = static_cast<double>(angleSourceZ) * static_cast<double>(kAngleUnit);
    return ViewRotation{static_cast<float>(std::cos(thetaX)), static_cast<float>(std::sin(thetaX)),
                        static_cast<float>(std::cos(thetaZ)), static_cast<float>(std::sin(thetaZ))};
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
