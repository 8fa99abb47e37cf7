#pragma once
// The tessellated model: per patch, 256 vertices on the 16 x 16 sampling grid, and the
// one fixed list of 450 triangles joining neighbours that every patch's vertices share.
// Vertex n = 16 * i + j of patch p, at 256 * p + n, is the sample at the i-th u value and
// j-th v value; vertices are view-space positions rounded to whole numbers.

#include <cstdint>

#include "scene/model.h"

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

constexpr int32_t kMaxMeshVertices = kMaxPatches * kVertexCount;

struct GridMesh {
    MeshVertex vertices[kMaxMeshVertices];     // patch after patch, in the model's order
    uint32_t vertexCount;                      // 256 per patch after every frame
    MeshTriangle triangles[kTriangleCount + 1];  // the extra entry starts with the end mark
    uint16_t triangleCount;                    // 450 once built
};

extern GridMesh gridMesh;

void buildGridTriangles();
