#include "scene/control_net.h"

#include <cmath>

#include "common/exact_math.h"

namespace {

// -44.8 and -33.6 are the nearest floats to those decimals.
constexpr ControlPoint kStartingNet[kPointCount] = {
    {-80.0f, 0.0f, 30.0f},   {-80.0f, -44.8f, 30.0f}, {-44.8f, -80.0f, 30.0f}, {0.0f, -80.0f, 30.0f},
    {-80.0f, 0.0f, 12.0f},   {-80.0f, -44.8f, 12.0f}, {-44.8f, -80.0f, 12.0f}, {0.0f, -80.0f, 12.0f},
    {-60.0f, 24.0f, 3.0f},   {-60.0f, -33.6f, 3.0f},  {-33.6f, -60.0f, 3.0f},  {0.0f, -60.0f, 3.0f},
    {60.0f, 60.0f, 60.0f},   {-60.0f, -33.6f, 0.0f},  {-33.6f, -60.0f, 0.0f},  {0.0f, -60.0f, 0.0f},
};

constexpr InteractionState kStartingInteraction = {0, 0, 0, kNoSelection, 0, 0, 0, 0, 0, 0, 0};

ViewRotation currentRotation() {
    return viewRotation(interaction.angleSourceX, interaction.angleSourceZ);
}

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
    for (int k = 0; k < kPointCount; ++k) {
        const double x = controlNet.model[k].x;
        const double y = controlNet.model[k].y;
        const double z = controlNet.model[k].z;
        const float y1 = static_cast<float>((y * r.cx + z * r.sx) * s);
        const float z1 = static_cast<float>((z * r.cx - y * r.sx) * s);
        const float x1 = static_cast<float>(x * s);
        const double dx1 = x1;
        const double dy1 = y1;
        controlNet.view[k] = ControlPoint{static_cast<float>(dx1 * r.cz + dy1 * r.sz),
                                          static_cast<float>(dy1 * r.cz - dx1 * r.sz), z1};
    }
}

void applyDragPreview() {
    if (interaction.selected == kNoSelection || interaction.dragging != 1) return;
    ControlPoint& p = controlNet.view[interaction.selected & 15];
    p.x += static_cast<float>(wrapSub(interaction.currentX, interaction.pressX));
    p.y += static_cast<float>(wrapSub(interaction.currentY, interaction.pressY));
}

// The exact inverse of transformControlPoints, applied to the point as last drawn and
// with the angles as they are at the drop.
void commitDrag() {
    if (interaction.selected == kNoSelection) return;
    const int k = interaction.selected & 15;
    const ViewRotation r = currentRotation();
    const ControlPoint& v = controlNet.view[k];
    const double x1 = v.x / kViewScale;  // single-precision divisions
    const double y1 = v.y / kViewScale;
    const double z1 = v.z / kViewScale;
    const double x2 = static_cast<float>(x1 * r.cz - y1 * r.sz);
    const double y2 = static_cast<float>(x1 * r.sz + y1 * r.cz);
    controlNet.model[k] = ControlPoint{static_cast<float>(x2), static_cast<float>(y2 * r.cx - z1 * r.sx),
                                       static_cast<float>(y2 * r.sx + z1 * r.cx)};
}
