#include "tessellation/grid_mesh.h"

GridMesh gridMesh;

void buildGridTriangles() {
    uint16_t count = 0;
    // Each quad (u index i, v index j, j fastest): b + 1 is the next v sample and b + 16
    // the next u sample. The two triangles turn opposite ways; nothing culls by winding.
    for (int i = 0; i < kSamples - 1; ++i) {
        for (int j = 0; j < kSamples - 1; ++j) {
            const uint16_t b = static_cast<uint16_t>(kSamples * i + j);
            gridMesh.triangles[count++] = MeshTriangle{{b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 16)}};
            gridMesh.triangles[count++] =
                MeshTriangle{{static_cast<uint16_t>(b + 16), static_cast<uint16_t>(b + 17), static_cast<uint16_t>(b + 1)}};
        }
    }
    gridMesh.triangles[count] = MeshTriangle{{kEndMark, kEndMark, 0}};
    gridMesh.triangleCount = count;
}
