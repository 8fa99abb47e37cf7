#include "raster/mesh_pass.h"

#include <algorithm>

#include "common/exact_math.h"
#include "raster/changed_rows.h"
#include "tessellation/grid_mesh.h"

namespace {

// A channel is the distance from the box's low corner times range/255: it spans
// 0 .. range^2/255 and saturates when written. The rounded value keeps its low 16 bits, so
// a product beyond the 32-bit range gives 0.
uint16_t channel(float value, float lo, float scale) {
    return static_cast<uint16_t>(roundToInt32((value - lo) * scale));
}

}  // namespace

ColourBox colourBox(int32_t patchCount) {
    // Vertex 0 first, then the others folded in in order.
    const MeshVertex& first = gridMesh.vertices[0];
    float lo[3] = {first.x, first.y, first.z};
    float hi[3] = {first.x, first.y, first.z};
    const int32_t count = patchCount * kVertexCount;
    for (int32_t n = 1; n < count; ++n) {
        const float v[3] = {gridMesh.vertices[n].x, gridMesh.vertices[n].y, gridMesh.vertices[n].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    }
    ColourBox box;
    for (int a = 0; a < 3; ++a) {
        box.lo[a] = lo[a];
        box.scale[a] = (hi[a] - lo[a]) * kReciprocal255;
    }
    return box;
}

ShadedVertex shadeCorner(const MeshVertex& v, const ColourBox& box) {
    return ShadedVertex{toInt16OrMin(roundToInt32(v.x + static_cast<float>(kScreenOffset))),
                        toInt16OrMin(roundToInt32(v.y + static_cast<float>(kScreenOffset))),
                        toInt16OrMin(roundToInt32(v.z)),
                        channel(v.x, box.lo[0], box.scale[0]),
                        channel(v.y, box.lo[1], box.scale[1]),
                        channel(v.z, box.lo[2], box.scale[2])};
}

void drawFilledMesh(int32_t patchCount, const VertexColour* colours) {
    clearDrawnDepth();
    const ColourBox box = colourBox(patchCount);
    for (int32_t p = 0; p < patchCount; ++p) {
        // Each vertex's corner is the same in every triangle of its patch: built once.
        static ShadedVertex corners[kVertexCount];
        const MeshVertex* vertices = gridMesh.vertices + p * kVertexCount;
        for (int n = 0; n < kVertexCount; ++n) corners[n] = shadeCorner(vertices[n], box);
        if (colours) {
            const VertexColour* patchColours = colours + p * kVertexCount;
            for (int n = 0; n < kVertexCount; ++n) {
                corners[n].red = patchColours[n].red;
                corners[n].green = patchColours[n].green;
                corners[n].blue = patchColours[n].blue;
            }
        }
        // The list ends at its end mark; the bound only guards a list that was never built.
        const MeshTriangle* const last = gridMesh.triangles + kTriangleCount;
        for (const MeshTriangle* t = gridMesh.triangles; t < last && t->index[0] != kEndMark; ++t)
            fillTriangle(corners[t->index[0]], corners[t->index[1]], corners[t->index[2]]);
    }
}
