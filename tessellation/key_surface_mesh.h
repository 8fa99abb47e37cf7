#pragma once
// G's tessellation of the model: kKeySurfaceSteps x kKeySurfaceSteps quads a patch, laid
// out as bezier-export lays out the same steps (tessellation/surface_mesh.h: one patch alone,
// a model as one mesh with its seams shared), into static storage sized for the largest
// model, so that the key allocates nothing.

#include <cstdint>

#include "tessellation/surface_tessellation.h"
#include "scene/model.h"

constexpr int32_t kKeySurfaceSteps = 16;
constexpr int32_t kKeySurfaceSide = kKeySurfaceSteps + 1;
constexpr int32_t kKeyMaxVertices = kMaxPatches * kKeySurfaceSide * kKeySurfaceSide;
constexpr int32_t kKeyMaxTriangles = 2 * kMaxPatches * kKeySurfaceSteps * kKeySurfaceSteps;

// Tessellates `model` (1 .. kMaxPatches patches) into the static mesh and returns it;
// it holds until the next call. `viewScale` sets the colours' view, as bezier-export's.
const MeshArrays& tessellateForKey(const Model& model, double viewScale = kViewScale);
