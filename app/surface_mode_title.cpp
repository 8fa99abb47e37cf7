#include "app/surface_mode_title.h"

#include <cstdio>

void powerOfTwoText(int32_t e, char* text, size_t capacity) {
    if (e >= 0 && e <= 40) {
        std::snprintf(text, capacity, "%llu", 1ull << e);
    } else if (e < 0 && e >= -20) {
        // 2^-n = 5^n / 10^n: the digits of 5^n, n places after the point.
        unsigned long long five = 1;
        for (int32_t k = 0; k < -e; ++k) five *= 5;
        char digits[24];  // 5^20 has 14 digits
        const int count = std::snprintf(digits, sizeof digits, "%llu", five);
        char written[48] = "0.";
        int at = 2;
        for (int k = count; k < -e; ++k) written[at++] = '0';
        for (int k = 0; k < count; ++k) written[at++] = digits[k];
        written[at] = '\0';
        std::snprintf(text, capacity, "%s", written);
    } else {
        std::snprintf(text, capacity, "2^%d", static_cast<int>(e));
    }
}

void surfaceModeTitle(const SurfaceModeSettings& settings, int32_t scaleExponent, char text[kSurfaceModeTitleSize]) {
    char scale[32];
    powerOfTwoText(scaleExponent, scale, sizeof scale);
    switch (settings.measure) {
        case DisplayMode::kZebra:
            std::snprintf(text, kSurfaceModeTitleSize, "zebra, %d stripes", static_cast<int>(settings.bands));
            break;
        case DisplayMode::kIsophotes:
            std::snprintf(text, kSurfaceModeTitleSize, "isophotes, %d bands", static_cast<int>(settings.bands));
            break;
        case DisplayMode::kMeanCurvature:
            std::snprintf(text, kSurfaceModeTitleSize, "mean curvature, +-%s per unit", scale);
            break;
        case DisplayMode::kGaussianCurvature:
            std::snprintf(text, kSurfaceModeTitleSize, "Gaussian curvature, +-%s per square unit", scale);
            break;
        case DisplayMode::kAbsoluteCurvature:
            std::snprintf(text, kSurfaceModeTitleSize, "absolute curvature, 0 to %s per unit", scale);
            break;
        case DisplayMode::kDraft: {
            const int32_t tenths = kDraftTenths[settings.draftStep];
            if (tenths % 10 == 0)
                std::snprintf(text, kSurfaceModeTitleSize, "draft, %d degrees either side of vertical",
                              static_cast<int>(tenths / 10));
            else
                std::snprintf(text, kSurfaceModeTitleSize, "draft, %d.%d degrees either side of vertical",
                              static_cast<int>(tenths / 10), static_cast<int>(tenths % 10));
            break;
        }
        default:  // not a surface-quality mode: nothing to say
            text[0] = '\0';
            break;
    }
}
