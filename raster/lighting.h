#pragma once
// The lit surface of filled mode: every vertex lit by a headlight, a light that shines
// from the viewer along the view direction (+z), with the patch's two sides in two tints
// so that the user sees which one faces them.
//
// Arithmetic (double precision, fixed so that every build gives the same bits):
// - facing = -n.z for the vertex's unit normal n (tessellation/surface_normals.h): the
//   cosine between the front side's normal and the direction to the viewer. facing >= 0:
//   the front side faces the viewer (edge on counts as front); otherwise the back side,
//   and facing = -facing. Then facing is held to 0..1.
// - intensity = kAmbient + (1 - kAmbient) * facing, with kAmbient = 0.25: a lit pixel is
//   at least a quarter of its tint, never black.
// - each channel = rnd(tint channel * intensity), rounded to nearest with ties to even,
//   so 0..255.
// The front tint is warm (255, 196, 112), the back one cool (112, 168, 255).

#include <cstdint>

#include "scene/control_net.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/seam_strips.h"
#include "tessellation/surface_normals.h"

struct VertexColour {
    uint16_t red, green, blue;  // 0..255
};

constexpr double kAmbient = 0.25;
constexpr VertexColour kFrontTint = {255, 196, 112};
constexpr VertexColour kBackTint = {112, 168, 255};

VertexColour lightVertex(const SurfaceNormal& n);

// The colours of the 256 grid vertices of the patch of these view points, and where
// `stripColours` is not null those of its 33 strip samples (tessellation/seam_strips.h),
// from the same patch's normals at their parameters.
void lightPatch(const ControlPoint view[kPointCount], VertexColour colours[kVertexCount],
                VertexColour stripColours[kStripVertexCount]);
