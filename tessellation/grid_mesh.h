#pragma once
// The tessellated patch: 256 vertices on the 16 x 16 sampling grid and the fixed list of
// 450 triangles joining neighbours. Vertex n = 16 * i + j is the sample at the i-th u
// value and j-th v value; vertices are view-space positions rounded to whole numbers.

#include <cstdint>

constexpr int kSamples = 16;
constexpr int kVertexCount = kSamples * kSamples;
constexpr int kTriangleCount = 2 * (kSamples - 1) * (kSamples - 1);
constexpr uint16_t kEndMark = 0xFFFF;

struct MeshVertex {
    float x, y, z;
};

struct MeshTriangle {
    uint16_t index[3];  // drawing order
};

struct GridMesh {
    MeshVertex vertices[kVertexCount];
    uint32_t vertexCount;                      // 256 after every frame
    MeshTriangle triangles[kTriangleCount + 1];  // the extra entry starts with the end mark
    uint16_t triangleCount;                    // 450 once built
};

extern GridMesh gridMesh;

void buildGridTriangles();
