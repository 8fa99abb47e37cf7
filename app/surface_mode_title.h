#pragma once
// What the window's title says of a surface-quality mode: the measure and its scale, in
// plain ASCII (a title the C locale cannot spell is not set on X11). Powers of two are
// written out exactly in decimal from 2^-20 to 2^40, beyond as 2^e.
//   "zebra, 16 stripes"
//   "isophotes, 16 bands"
//   "mean curvature, +-0.25 per unit"
//   "Gaussian curvature, +-0.0625 per square unit"
//   "absolute curvature, 0 to 0.5 per unit"
//   "draft, 3 degrees either side of vertical"

#include <cstddef>
#include <cstdint>

#include "raster/surface_modes.h"

constexpr size_t kSurfaceModeTitleSize = 80;

// The text for `settings`, with the curvature's scale 2^scaleExponent as the frame drew it.
void surfaceModeTitle(const SurfaceModeSettings& settings, int32_t scaleExponent, char text[kSurfaceModeTitleSize]);

// 2^e in decimal, exactly where -20 <= e <= 40 ("0.25", "1024"), else "2^e".
void powerOfTwoText(int32_t e, char* text, size_t capacity);
