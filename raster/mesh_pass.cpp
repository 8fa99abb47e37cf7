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

void foldIn(const MeshVertex& vertex, float lo[3], float hi[3]) {
    const float v[3] = {vertex.x, vertex.y, vertex.z};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], v[a]);
        hi[a] = std::max(hi[a], v[a]);
    }
}

void copyColours(ShadedVertex* corners, const VertexColour* colours, int count) {
    for (int n = 0; n < count; ++n) {
        corners[n].red = colours[n].red;
        corners[n].green = colours[n].green;
        corners[n].blue = colours[n].blue;
    }
}

}  // namespace

bool drawsStrips(int32_t patchCount) { return patchCount >= 2 && seamStrips.patchCount >= patchCount; }

ColourBox colourBox(int32_t patchCount) {
    // Vertex 0 first, then the others folded in in order.
    const MeshVertex& first = gridMesh.vertices[0];
    float lo[3] = {first.x, first.y, first.z};
    float hi[3] = {first.x, first.y, first.z};
    const int32_t count = patchCount * kVertexCount;
    for (int32_t n = 1; n < count; ++n) foldIn(gridMesh.vertices[n], lo, hi);
    if (drawsStrips(patchCount))
        for (int32_t n = 0; n < patchCount * kStripVertexCount; ++n) foldIn(seamStrips.vertices[n], lo, hi);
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

void drawFilledMesh(int32_t patchCount, const VertexColour* colours, const VertexColour* stripColours) {
    clearDrawnDepth();
    const ColourBox box = colourBox(patchCount);
    const bool strips = drawsStrips(patchCount);
    for (int32_t p = 0; p < patchCount; ++p) {
        // Each vertex's corner is the same in every triangle of its patch: built once. The
        // strip samples follow the grid's, numbered as the strip triangles name them.
        static ShadedVertex corners[kPatchVertexCount];
        const MeshVertex* vertices = gridMesh.vertices + p * kVertexCount;
        for (int n = 0; n < kVertexCount; ++n) corners[n] = shadeCorner(vertices[n], box);
        if (colours) copyColours(corners, colours + p * kVertexCount, kVertexCount);
        // The list ends at its end mark; the bound only guards a list that was never built.
        const MeshTriangle* const last = gridMesh.triangles + kTriangleCount;
        for (const MeshTriangle* t = gridMesh.triangles; t < last && t->index[0] != kEndMark; ++t)
            fillTriangle(corners[t->index[0]], corners[t->index[1]], corners[t->index[2]]);
        if (!strips) continue;
        const MeshVertex* stripVertices = seamStrips.vertices + p * kStripVertexCount;
        for (int n = 0; n < kStripVertexCount; ++n) corners[kVertexCount + n] = shadeCorner(stripVertices[n], box);
        if (stripColours) copyColours(corners + kVertexCount, stripColours + p * kStripVertexCount, kStripVertexCount);
        for (int t = 0; t < kStripTriangleCount; ++t) {
            const uint16_t* i = stripTriangles[t].index;
            fillTriangle(corners[i[0]], corners[i[1]], corners[i[2]]);
        }
    }
}
