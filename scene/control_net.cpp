#include "scene/control_net.h"

namespace {

// 16 stripes, 16 bands, the scale that holds 95 %, a draft band of 3 degrees.
constexpr InteractionState kStartingInteraction = {{0, 0, kNoSelection, 0, 0, 0, 0, 0, DisplayMode::kSamplePoints,
                                                    DisplayMode::kPositionColours, DisplayMode::kPositionColours, 4,
                                                    4, 0, 3, 0, 0, 0, 0},
                                                   0};

}  // namespace

ControlNet controlNet;
constinit InteractionState interaction = kStartingInteraction;

void resetInteraction() {
    controlNet = ControlNet{};
    interaction = kStartingInteraction;
}
