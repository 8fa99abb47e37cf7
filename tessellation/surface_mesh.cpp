#include "tessellation/surface_mesh.h"

#include "tessellation/surface_tessellation.h"

namespace {

// The mesh's buffers sized for `vertices` and `triangles`, as the arrays the
// tessellation writes.
MeshArrays sizedArrays(SurfaceMesh* mesh, size_t vertices, size_t triangles) {
    mesh->positions.assign(3 * vertices, 0.0f);
    mesh->normals.assign(3 * vertices, 0.0f);
    mesh->texcoords.assign(2 * vertices, 0.0f);
    mesh->colours.assign(3 * vertices, 0.0f);
    mesh->indices.assign(3 * triangles, 0);
    return {mesh->positions.data(), mesh->normals.data(), mesh->texcoords.data(), mesh->colours.data(),
            mesh->indices.data(), 0, 0, {}, {}};
}

void takeCounts(const MeshArrays& arrays, SurfaceMesh* mesh) {
    mesh->vertexCount = arrays.vertexCount;
    mesh->triangleCount = arrays.triangleCount;
    mesh->indices.resize(3 * static_cast<size_t>(arrays.triangleCount));
    for (int c = 0; c < 3; ++c) {
        mesh->minimum[c] = arrays.minimum[c];
        mesh->maximum[c] = arrays.maximum[c];
    }
}

}  // namespace

MeshArrays meshArraysOf(SurfaceMesh& mesh) {
    MeshArrays arrays = {mesh.positions.data(), mesh.normals.data(), mesh.texcoords.data(), mesh.colours.data(),
                         mesh.indices.data(), mesh.vertexCount, mesh.triangleCount, {}, {}};
    for (int c = 0; c < 3; ++c) {
        arrays.minimum[c] = mesh.minimum[c];
        arrays.maximum[c] = mesh.maximum[c];
    }
    return arrays;
}

void tessellateSurface(const NetPatch& patch, int32_t steps, SurfaceMesh* mesh, double viewScale) {
    const size_t side = static_cast<size_t>(steps) + 1;
    mesh->patchCount = 1;
    mesh->steps = steps;
    std::vector<MeshPoint> exact(side * side);  // the positions before they become floats
    MeshArrays arrays = sizedArrays(mesh, side * side, 2 * static_cast<size_t>(steps) * steps);
    tessellatePatchInto(patch, steps, exact.data(), &arrays, viewScale);
    takeCounts(arrays, mesh);
}

void tessellateModelSurface(const Model& model, int32_t steps, SurfaceMesh* mesh, const PatchGrid* grids,
                            double viewScale) {
    const size_t side = static_cast<size_t>(steps) + 1;
    size_t samples = static_cast<size_t>(model.patchCount) * side * side;
    size_t quads = static_cast<size_t>(model.patchCount) * steps * steps;
    if (grids) {
        samples = quads = 0;
        for (int32_t p = 0; p < model.patchCount; ++p) {
            samples += static_cast<size_t>(grids[p].across + 1) * (grids[p].down + 1);
            quads += static_cast<size_t>(grids[p].across) * grids[p].down;
        }
    }
    const size_t records = 4 * static_cast<size_t>(model.patchCount);
    std::vector<MeshPoint> positions(samples), normals(samples), normalSums(samples);
    std::vector<uint32_t> parent(samples), vertexOf(samples), firstSample(samples);
    std::vector<EdgeRecord> edges(records);
    std::vector<CornerRecord> corners(records);
    ModelWorkspace workspace = {positions.data(), normals.data(), parent.data(), vertexOf.data(),
                                firstSample.data(), normalSums.data(), edges.data(), corners.data(), 0, false};
    groupModelSamples(model, steps, &workspace, grids);
    mesh->patchCount = model.patchCount;
    mesh->steps = grids ? 0 : steps;
    MeshArrays arrays = sizedArrays(mesh, static_cast<size_t>(workspace.vertexCount), 2 * quads);
    layOutModelMesh(model, steps, workspace, &arrays, grids, viewScale);
    takeCounts(arrays, mesh);
}
