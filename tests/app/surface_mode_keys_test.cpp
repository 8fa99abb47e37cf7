// The surface modes' keys on the interaction state: what each key shows, what it goes back
// to, and the settings' bounds.

#include "app/surface_mode_keys.h"

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/messages.h"
#include "test_support.h"

namespace {

class SurfaceModeKeysTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }
};

TEST_F(SurfaceModeKeysTest, EachKeyShowsItsModeAndAgainGoesBackToThePlainShading) {
    const struct {
        uint32_t key;
        DisplayMode mode;
    } steps[] = {
        {kVkZ, DisplayMode::kZebra},           {kVkZ, DisplayMode::kPositionColours},
        {kVkL, DisplayMode::kLit},             {kVkI, DisplayMode::kIsophotes},
        {kVkD, DisplayMode::kDraft},           {kVkD, DisplayMode::kLit},
        {kVkK, DisplayMode::kMeanCurvature},   {kVkK, DisplayMode::kGaussianCurvature},
        {kVkK, DisplayMode::kAbsoluteCurvature}, {kVkK, DisplayMode::kLit},
        {kVkK, DisplayMode::kMeanCurvature},   {kVkSpace, DisplayMode::kSamplePoints},
        {kVkSpace, DisplayMode::kMeanCurvature}, {kVkL, DisplayMode::kPositionColours},
        {kVkSpace, DisplayMode::kSamplePoints}, {kVkZ, DisplayMode::kZebra},
        {kVkSpace, DisplayMode::kSamplePoints}, {kVkSpace, DisplayMode::kZebra},
    };
    for (size_t n = 0; n < sizeof steps / sizeof steps[0]; ++n) {
        runKeyCommand(steps[n].key);
        EXPECT_EQ(interaction.mode, steps[n].mode) << "step " << n;
    }
}

TEST_F(SurfaceModeKeysTest, BracketsStepTheShownModesSettingWithinItsBounds) {
    auto press = [](uint32_t key, int times) {
        for (int k = 0; k < times; ++k) runKeyCommand(key);
    };
    press(kVkOem6, 3);  // no surface mode shown: nothing changes
    EXPECT_EQ(interaction.zebraStripesLog2, 4);
    runKeyCommand(kVkZ);
    press(kVkOem6, 10);
    EXPECT_EQ(interaction.zebraStripesLog2, 8);  // 256 stripes at most
    press(kVkOem4, 10);
    EXPECT_EQ(interaction.zebraStripesLog2, 1);  // 2 at least
    EXPECT_EQ(interaction.isophoteBandsLog2, 4);  // each mode keeps its own
    runKeyCommand(kVkK);
    press(kVkOem4, 30);
    EXPECT_EQ(interaction.curvatureScaleShift, -24);
    runKeyCommand(kVkD);
    press(kVkOem6, 10);
    EXPECT_EQ(interaction.draftStep, kDraftSteps - 1);
    press(kVkOem4, 10);
    EXPECT_EQ(interaction.draftStep, 0);
    EXPECT_EQ(surfaceModeSettingsOf(interaction).draftStep, 0);
}

}  // namespace
