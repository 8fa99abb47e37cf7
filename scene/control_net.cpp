#include "scene/control_net.h"

namespace {

constexpr InteractionState kStartingInteraction = {
    {0, 0, kNoSelection, 0, 0, 0, 0, 0, DisplayMode::kSamplePoints, DisplayMode::kPositionColours, 0}, 0};

}  // namespace

ControlNet controlNet;
constinit InteractionState interaction = kStartingInteraction;

void resetInteraction() {
    controlNet = ControlNet{};
    interaction = kStartingInteraction;
}
