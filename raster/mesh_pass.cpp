#include "raster/mesh_pass.h"

#include <algorithm>

#include "common/exact_math.h"
#include "tessellation/grid_mesh.h"

namespace {

struct Box {
    float lo[3], hi[3];
};

Box boundingBox() {
    const MeshVertex& first = gridMesh.vertices[0];
    Box box{{first.x, first.y, first.z}, {first.x, first.y, first.z}};
    for (int n = 1; n < kVertexCount; ++n) {
        const float v[3] = {gridMesh.vertices[n].x, gridMesh.vertices[n].y, gridMesh.vertices[n].z};
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::min(box.lo[a], v[a]);
            box.hi[a] = std::max(box.hi[a], v[a]);
        }
    }
    return box;
}

// A channel is the distance from the box's low corner times range/255: it spans
// 0 .. range^2/255 and saturates when written. The rounded value keeps its low 16 bits.
uint16_t channel(float value, float lo, float scale) {
    return static_cast<uint16_t>(roundToInt32((value - lo) * scale));
}

ShadedVertex corner(const MeshVertex& v, const Box& box, const float scale[3]) {
    return ShadedVertex{toInt16OrMin(roundToInt32(v.x + static_cast<float>(kScreenOffset))),
                        toInt16OrMin(roundToInt32(v.y + static_cast<float>(kScreenOffset))),
                        toInt16OrMin(roundToInt32(v.z)),
                        channel(v.x, box.lo[0], scale[0]),
                        channel(v.y, box.lo[1], scale[1]),
                        channel(v.z, box.lo[2], scale[2])};
}

}  // namespace

void drawFilledMesh() {
    std::fill(depthImage.depth, depthImage.depth + kPixelCount, kDepthClear);
    const Box box = boundingBox();
    float scale[3];
    for (int a = 0; a < 3; ++a) scale[a] = (box.hi[a] - box.lo[a]) * kReciprocal255;
    // The list ends at its end mark; the bound only guards a list that was never built.
    const MeshTriangle* const last = gridMesh.triangles + kTriangleCount;
    for (const MeshTriangle* t = gridMesh.triangles; t < last && t->index[0] != kEndMark; ++t) {
        fillTriangle(corner(gridMesh.vertices[t->index[0]], box, scale),
                     corner(gridMesh.vertices[t->index[1]], box, scale),
                     corner(gridMesh.vertices[t->index[2]], box, scale));
    }
}
