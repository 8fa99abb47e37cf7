#pragma once
// The edge strips of a model's patches. The grid leaves each patch's surface along
// u in [0, 1/16] and v in [15/16, 1] undrawn; a lone patch is drawn so, but in a model the
// neighbour's grid does not reach there either, and a closed model would show light strips
// along its seams. So each patch of a model of two or more patches also gets its 33 edge
// samples: the column u = 0 (v = 0 .. 15/16), the row v = 1 (u = 1/16 .. 1) and the corner
// (0, 1), evaluated with the grid's own kernel and weights, and 62 triangles joining them
// to the grid's first column and last row. At u and v of 0 and 1 the weights are exact,
// so a seam's samples from the two patches that share its control points coincide.
//
// Numbering: with the grid's 256 vertices of a patch first, its strip samples are
// vertices 256 .. 288 of the patch: 256 + j for (u, v) = (0, j/16), 272 + i for
// ((i + 1)/16, 1), and 288 for (0, 1).

#include <cstdint>

#include "scene/control_net.h"
#include "tessellation/grid_mesh.h"

constexpr int kStripVertexCount = 2 * kSamples + 1;                      // 33
constexpr int kPatchVertexCount = kVertexCount + kStripVertexCount;      // 289
constexpr int kStripTriangleCount = 2 * (2 * (kSamples - 1) + 1);        // 62
constexpr int kPatchTriangleCount = kTriangleCount + kStripTriangleCount;  // 512

struct SeamStrips {
    MeshVertex vertices[kMaxPatches * kStripVertexCount];  // patch after patch, 33 each
    int32_t patchCount;  // the patches whose strips were last evaluated; 0 for a lone patch
};
extern SeamStrips seamStrips;

// The 62 strip triangles in drawing order, numbered as above. Quad after quad, the
// column's 16 (the corner's last), then the row's 15; in each the two triangles turn
// opposite ways as in the grid: (a, a + dv, a + du), then (a + du, a + du + dv, a + dv).
extern const MeshTriangle* const stripTriangles;

// The parameters of strip sample s (0 .. 32).
void stripParameters(int s, float* u, float* v);

// The 33 strip samples of the patch of these view points, numbered as above from 0.
void evaluateStripSamples(const ControlPoint view[kPointCount], MeshVertex samples[kStripVertexCount]);

// Evaluates the control net's 16 view points as patch `patch`'s strips and notes that
// patches 0 .. patch have them (they are evaluated in order, after resetStrips).
void evaluateStrips(int32_t patch);

// No patch has strips: the frame of a lone patch.
void resetStrips();
