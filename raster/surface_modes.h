#pragma once
// The surface-quality modes' pass: once the shaded mesh has filled the depth image and the
// surface image (raster/surface_image.h), every visible pixel is evaluated from its own
// patch's exact derivatives at its own (u, v), and its colour replaced by what the
// mode shows there (raster/surface_measures.h). Only visible pixels cost: those the
// surface image names a patch for, within the depth image's drawn extents.
//
// Per pixel, in double, the same bits on every build:
// - (u, v): the stored parameters, held to 0..1 (a span's steps can overshoot a corner
//   by a few 1/16384);
// - the patch's view points, as the frame drew them (drag preview included);
// - zebra, isophotes and draft: the lit surface's normal there, with its rule at a
//   collapsed edge (tessellation/surface_normals.h);
// - curvature: tessellation/surface_curvature.h, in model units: H and |k1| + |k2| times
//   the view scale s, K times s * s. A first pass notes every value, a second colours
//   them over the scale 2^(e + shift), e the exponent that holds 95 % of the values.
// The pick byte stays 255 (kNoPick): every surface pixel has it already.

#include <cstdint>

#include "raster/surface_measures.h"
#include "scene/control_net.h"

struct SurfaceModeSettings {
    DisplayMode measure;  // one of the surface-quality modes
    int32_t bands;       // zebra and isophotes: a power of two, kMinBands .. kMaxBands
    int32_t scaleShift;  // curvature: the scale is 2^(e + scaleShift)
    int32_t draftStep;   // draft: the half-width kDraftTenths[draftStep] / 10 degrees
};

struct SurfaceModeView {
    double modelZ[3];  // the model's z axis in view space, unit length
    double scale;      // view units per model unit
};

struct SurfaceModeReport {
    int32_t evaluated;      // pixels evaluated
    int32_t scaleExponent;  // curvature: the scale shown, 2^scaleExponent per model unit (K: per unit squared)
};

// The model's z axis turned into view space as the view transform turns points, in
// double, then made unit.
SurfaceModeView surfaceModeView(float cx, float sx, float cz, float sz, double scale);

SurfaceModeReport shadeSurfaceMode(const SurfaceModeSettings& settings, const SurfaceModeView& view);
