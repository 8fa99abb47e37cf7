#include "tessellation/key_surface_mesh.h"

namespace {

// The mesh, and the working storage of a model's tessellation, per sample.
float positions[3 * kKeyMaxVertices];
float normals[3 * kKeyMaxVertices];
float texcoords[2 * kKeyMaxVertices];
float colours[3 * kKeyMaxVertices];
uint32_t indices[3 * kKeyMaxTriangles];

MeshPoint samplePositions[kKeyMaxVertices];
MeshPoint sampleNormals[kKeyMaxVertices];
MeshPoint normalSums[kKeyMaxVertices];
uint32_t parent[kKeyMaxVertices];
uint32_t vertexOf[kKeyMaxVertices];
uint32_t firstSample[kKeyMaxVertices];
EdgeRecord edges[4 * kMaxPatches];
CornerRecord corners[4 * kMaxPatches];

MeshArrays mesh;

}  // namespace

const MeshArrays& tessellateForKey(const Model& model, double viewScale) {
    mesh = {positions, normals, texcoords, colours, indices, 0, 0, {}, {}};
    if (model.patchCount == 1) {
        static NetPatch patch;
        for (int32_t k = 0; k < kPointCount; ++k) patch.points[k] = model.points[model.patchPoints[0][k]];
        tessellatePatchInto(patch, kKeySurfaceSteps, samplePositions, &mesh, viewScale);
        return mesh;
    }
    ModelWorkspace workspace = {samplePositions, sampleNormals, parent, vertexOf, firstSample,
                                normalSums, edges, corners, 0, false};
    groupModelSamples(model, kKeySurfaceSteps, &workspace);
    layOutModelMesh(model, kKeySurfaceSteps, workspace, &mesh, nullptr, viewScale);
    return mesh;
}
