#include "raster/mesh_pass.h"

#include <algorithm>

#include "common/exact_math.h"
#include "raster/changed_rows.h"
#include "raster/surface_image.h"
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

// Each vertex's parameters in 1/kParameterOne units, grid then strip samples: all are
// multiples of 1/16, exact.
struct CornerParameters {
    uint16_t u[kPatchVertexCount], v[kPatchVertexCount];
};

CornerParameters cornerParametersTable() {
    CornerParameters t{};
    for (int n = 0; n < kVertexCount; ++n) {
        t.u[n] = static_cast<uint16_t>((n / kSamples + 1) * (kParameterOne / kSamples));
        t.v[n] = static_cast<uint16_t>((n % kSamples) * (kParameterOne / kSamples));
    }
    for (int n = 0; n < kStripVertexCount; ++n) {
        float u, v;
        stripParameters(n, &u, &v);
        t.u[kVertexCount + n] = static_cast<uint16_t>(u * kParameterOne);
        t.v[kVertexCount + n] = static_cast<uint16_t>(v * kParameterOne);
    }
    return t;
}

const CornerParameters& cornerParameters() {
    static const CornerParameters table = cornerParametersTable();
    return table;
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
                        channel(v.z, box.lo[2], box.scale[2]),
                        0,
                        0};
}

void drawFilledMesh(int32_t patchCount, const VertexColour* colours, const VertexColour* stripColours,
                    bool withSurfaceImage) {
    clearDrawnDepth();
    const ColourBox box = colourBox(patchCount);
    const bool strips = drawsStrips(patchCount);
    const CornerParameters& parameters = cornerParameters();
    auto fill = [withSurfaceImage](const ShadedVertex& a, const ShadedVertex& b, const ShadedVertex& c, int32_t p) {
        if (withSurfaceImage) fillSurfaceTriangle(a, b, c, static_cast<uint16_t>(p));
        else fillTriangle(a, b, c);
    };
    for (int32_t p = 0; p < patchCount; ++p) {
        // Each vertex's corner is the same in every triangle of its patch: built once. The
        // strip samples follow the grid's, numbered as the strip triangles name them.
        static ShadedVertex corners[kPatchVertexCount];
        const MeshVertex* vertices = gridMesh.vertices + p * kVertexCount;
        for (int n = 0; n < kVertexCount; ++n) corners[n] = shadeCorner(vertices[n], box);
        if (colours) copyColours(corners, colours + p * kVertexCount, kVertexCount);
        if (withSurfaceImage) {
            for (int n = 0; n < kVertexCount; ++n) {
                corners[n].u = parameters.u[n];
                corners[n].v = parameters.v[n];
            }
        }
        // The list ends at its end mark; the bound only guards a list that was never built.
        const MeshTriangle* const last = gridMesh.triangles + kTriangleCount;
        for (const MeshTriangle* t = gridMesh.triangles; t < last && t->index[0] != kEndMark; ++t)
            fill(corners[t->index[0]], corners[t->index[1]], corners[t->index[2]], p);
        if (!strips) continue;
        const MeshVertex* stripVertices = seamStrips.vertices + p * kStripVertexCount;
        for (int n = 0; n < kStripVertexCount; ++n) corners[kVertexCount + n] = shadeCorner(stripVertices[n], box);
        if (stripColours) copyColours(corners + kVertexCount, stripColours + p * kStripVertexCount, kStripVertexCount);
        if (withSurfaceImage) {
            for (int n = kVertexCount; n < kPatchVertexCount; ++n) {
                corners[n].u = parameters.u[n];
                corners[n].v = parameters.v[n];
            }
        }
        for (int t = 0; t < kStripTriangleCount; ++t) {
            const uint16_t* i = stripTriangles[t].index;
            fill(corners[i[0]], corners[i[1]], corners[i[2]], p);
        }
    }
    if (withSurfaceImage) noteSurfaceImageDrawn();
}
