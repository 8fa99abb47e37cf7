#include "app/surface_mode_keys.h"

#include "raster/surface_measures.h"
#include "scene/control_net.h"

namespace {

constexpr int32_t kMinStripesLog2 = 1;   // 2
constexpr int32_t kMaxStripesLog2 = 8;   // 256
constexpr int32_t kMaxScaleShift = 24;
static_assert(1 << kMaxStripesLog2 == kMaxBands && 1 << kMinStripesLog2 == kMinBands);

void show(DisplayMode mode) {
    interaction.mode = mode;
    interaction.shadedMode = mode;
}

// The mode's key: the mode, or from the mode itself the plain shading.
void toggle(DisplayMode mode) { show(interaction.mode == mode ? interaction.plainMode : mode); }

// One step of a setting within its bounds.
template <typename Setting>
void stepWithin(Setting& setting, int32_t step, int32_t lo, int32_t hi) {
    const int32_t next = setting + step;
    if (next >= lo && next <= hi) setting = static_cast<Setting>(next);
}

void stepSetting(int32_t step) {
    switch (interaction.mode) {
        case DisplayMode::kZebra: stepWithin(interaction.zebraStripesLog2, step, kMinStripesLog2, kMaxStripesLog2); break;
        case DisplayMode::kIsophotes:
            stepWithin(interaction.isophoteBandsLog2, step, kMinStripesLog2, kMaxStripesLog2);
            break;
        case DisplayMode::kMeanCurvature:
        case DisplayMode::kGaussianCurvature:
        case DisplayMode::kAbsoluteCurvature:
            stepWithin(interaction.curvatureScaleShift, step, -kMaxScaleShift, kMaxScaleShift);
            break;
        case DisplayMode::kDraft: stepWithin(interaction.draftStep, step, 0, kDraftSteps - 1); break;
        default: break;
    }
}

}  // namespace

void zebraKey() { toggle(DisplayMode::kZebra); }
void isophoteKey() { toggle(DisplayMode::kIsophotes); }
void draftKey() { toggle(DisplayMode::kDraft); }

void curvatureKey() {
    switch (interaction.mode) {
        case DisplayMode::kMeanCurvature: show(DisplayMode::kGaussianCurvature); break;
        case DisplayMode::kGaussianCurvature: show(DisplayMode::kAbsoluteCurvature); break;
        case DisplayMode::kAbsoluteCurvature: show(interaction.plainMode); break;
        default: show(DisplayMode::kMeanCurvature); break;
    }
}

void finerKey() { stepSetting(-1); }
void coarserKey() { stepSetting(1); }

void plainShadingKey() {
    interaction.plainMode =
        interaction.plainMode == DisplayMode::kLit ? DisplayMode::kPositionColours : DisplayMode::kLit;
    interaction.shadedMode = interaction.plainMode;
    if (interaction.mode != DisplayMode::kSamplePoints) interaction.mode = interaction.plainMode;
}
