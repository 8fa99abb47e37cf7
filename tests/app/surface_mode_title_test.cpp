#include "app/surface_mode_title.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(SurfaceModeTitle, SaysTheMeasureAndItsScale) {
    const struct {
        SurfaceModeSettings settings;
        int32_t exponent;
        const char* title;
    } cases[] = {
        {{DisplayMode::kZebra, 16, 0, kDefaultDraftStep}, 0, "zebra, 16 stripes"},
        {{DisplayMode::kIsophotes, 256, 0, kDefaultDraftStep}, 0, "isophotes, 256 bands"},
        {{DisplayMode::kMeanCurvature, 16, 0, kDefaultDraftStep}, -2, "mean curvature, +-0.25 per unit"},
        {{DisplayMode::kGaussianCurvature, 16, 0, kDefaultDraftStep}, -4, "Gaussian curvature, +-0.0625 per square unit"},
        {{DisplayMode::kAbsoluteCurvature, 16, 0, kDefaultDraftStep}, 3, "absolute curvature, 0 to 8 per unit"},
        {{DisplayMode::kDraft, 16, 0, kDefaultDraftStep}, 0, "draft, 3 degrees either side of vertical"},
        {{DisplayMode::kDraft, 16, 0, 0}, 0, "draft, 0.5 degrees either side of vertical"},
    };
    for (const auto& c : cases) {
        char text[kSurfaceModeTitleSize];
        surfaceModeTitle(c.settings, c.exponent, text);
        EXPECT_STREQ(text, c.title);
    }
}

TEST(SurfaceModeTitle, PowersOfTwoAreExactDecimalsOrPowers) {
    for (int32_t e = -20; e <= 40; ++e) {
        char text[32];
        powerOfTwoText(e, text, sizeof text);
        EXPECT_EQ(std::stod(text), std::ldexp(1.0, e)) << text;
    }
    char text[32];
    powerOfTwoText(-20, text, sizeof text);
    EXPECT_STREQ(text, "0.00000095367431640625");
    powerOfTwoText(-21, text, sizeof text);
    EXPECT_STREQ(text, "2^-21");
    powerOfTwoText(41, text, sizeof text);
    EXPECT_STREQ(text, "2^41");
}

}  // namespace
