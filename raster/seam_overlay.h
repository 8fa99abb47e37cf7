#pragma once
// The seams of a model drawn over the frame: each shared edge as the curve through its
// points at the kSeamSamples parameters of the continuity measures, evaluated from the
// view points and joined by segments as the net's lines are, in the colour of its
// continuity. Drawn after the surface, so that it shows over any mode; its pixels have
// nothing to pick.

#include <cstdint>

#include "scene/shared_edges.h"
#include "tessellation/seam_continuity.h"

constexpr uint32_t kSeamPixel[kContinuityLevels] = {
    0xFFFF00FFu,  // none: magenta
    0xFFFF0000u,  // G0: red
    0xFFFFFF00u,  // G1: yellow
    0xFF00FF80u,  // G2: green, bluer than the net's so that the two stay apart
};

// Draws the `count` edges of `edges` in the colours `continuity` gives them, from the view
// points of `m`'s points.
void drawSeams(const Model& m, const ControlPoint* viewPoints, const SharedEdge* edges, const Continuity* continuity,
               int32_t count);
