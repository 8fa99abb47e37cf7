#include "scene/control_net.h"

#include <cmath>

#include "common/exact_math.h"
#include "scene/view_transform.h"

namespace {

// -44.8 and -33.6 are the nearest floats to those decimals.
constexpr ControlPoint kStartingNet[kPointCount] = {
    {-80.0f, 0.0f, 30.0f},   {-80.0f, -44.8f, 30.0f}, {-44.8f, -80.0f, 30.0f}, {0.0f, -80.0f, 30.0f},
    {-80.0f, 0.0f, 12.0f},   {-80.0f, -44.8f, 12.0f}, {-44.8f, -80.0f, 12.0f}, {0.0f, -80.0f, 12.0f},
    {-60.0f, 24.0f, 3.0f},   {-60.0f, -33.6f, 3.0f},  {-33.6f, -60.0f, 3.0f},  {0.0f, -60.0f, 3.0f},
    {60.0f, 60.0f, 60.0f},   {-60.0f, -33.6f, 0.0f},  {-33.6f, -60.0f, 0.0f},  {0.0f, -60.0f, 0.0f},
};

constexpr InteractionState kStartingInteraction = {0, 0, 0, kNoSelection, 0, 0, 0, 0, 0, 0};

constexpr ControlNet startingControlNet() {
    ControlNet net{};
    for (int k = 0; k < kPointCount; ++k) net.model[k] = kStartingNet[k];
    return net;
}

}  // namespace

// Static storage starts with the built-in net and nothing selected.
constinit ControlNet controlNet = startingControlNet();
constinit InteractionState interaction = kStartingInteraction;

void resetScene() {
    controlNet = startingControlNet();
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
    for (int k = 0; k < kPointCount; ++k) controlNet.view[k] = viewOf(map, controlNet.model[k]);
}

void applyDragPreview() {
    if (interaction.selected == kNoSelection || interaction.dragging != 1) return;
    ControlPoint& p = controlNet.view[interaction.selected & 15];
    p.x += static_cast<float>(wrapSub(interaction.currentX, interaction.pressX));
    p.y += static_cast<float>(wrapSub(interaction.currentY, interaction.pressY));
}

// The inverse of the view transform, applied to the point as last drawn and with the
// view as it is at the drop.
void commitDrag() {
    if (interaction.selected == kNoSelection) return;
    const int k = interaction.selected & 15;
    controlNet.model[k] = modelOf(currentViewMap(), controlNet.view[k]);
}
