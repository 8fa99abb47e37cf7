// G's static tessellation: the same mesh as bezier-export's tessellation at the same
// steps, for models up to the largest.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tessellation/key_surface_mesh.h"
#include "tessellation/surface_mesh.h"
#include "model_fixtures.h"

namespace {

TEST(KeySurfaceMesh, IsBezierExportsMeshAtSixteenStepsUpToTheLargestModel) {
    static Model model;
    static SurfaceMesh expected;
    const struct {
        const char* name;
        int32_t across, down;  // a grid of patches sharing their seams; 0: separate patches
        int32_t patches;
        int32_t vertices, triangles;
    } cases[] = {
        {"two patches", 2, 1, 2, 33 * 17, 2 * 512},
        {"a mirrored grid of 32", 8, 4, 32, 129 * 65, 32 * 512},
        {"a grid of 1024", 32, 32, 1024, 513 * 513, kKeyMaxTriangles},
        {"1024 separate patches", 0, 0, 1024, kKeyMaxVertices, kKeyMaxTriangles},
    };
    for (const auto& c : cases) {
        if (c.across > 0) {
            buildGridModel(model, c.across, c.down, 300, 240, c.patches == 32);
        } else {
            buildSeparatePatches(model, c.patches);
        }
        tessellateModelSurface(model, kKeySurfaceSteps, &expected);
        const MeshArrays& mesh = tessellateForKey(model);
        ASSERT_EQ(mesh.vertexCount, c.vertices) << c.name;
        ASSERT_EQ(mesh.triangleCount, c.triangles) << c.name;
        ASSERT_EQ(expected.vertexCount, c.vertices) << c.name;
        ASSERT_EQ(expected.triangleCount, c.triangles) << c.name;
        const size_t v = static_cast<size_t>(c.vertices);
        EXPECT_EQ(std::memcmp(mesh.positions, expected.positions.data(), 12 * v), 0) << c.name;
        EXPECT_EQ(std::memcmp(mesh.normals, expected.normals.data(), 12 * v), 0) << c.name;
        EXPECT_EQ(std::memcmp(mesh.texcoords, expected.texcoords.data(), 8 * v), 0) << c.name;
        EXPECT_EQ(std::memcmp(mesh.colours, expected.colours.data(), 12 * v), 0) << c.name;
        EXPECT_EQ(std::memcmp(mesh.indices, expected.indices.data(), 12 * static_cast<size_t>(c.triangles)), 0)
            << c.name;
        EXPECT_EQ(std::memcmp(mesh.minimum, expected.minimum, sizeof mesh.minimum), 0) << c.name;
        EXPECT_EQ(std::memcmp(mesh.maximum, expected.maximum, sizeof mesh.maximum), 0) << c.name;

    }
}

TEST(KeySurfaceMesh, OnePatchIsBezierExportsPatchTessellation) {
    static Model model;
    static SurfaceMesh expected;
    buildGridModel(model, 1, 1, 200, 150);
    // Its first edge drawn into a point: the single patch's tessellation keeps its vertices.
    for (int32_t k = 1; k < 4; ++k) model.patchPoints[0][k] = model.patchPoints[0][0];
    NetPatch patch;
    for (int32_t k = 0; k < kPointCount; ++k) patch.points[k] = model.points[model.patchPoints[0][k]];
    tessellateSurface(patch, kKeySurfaceSteps, &expected);
    const MeshArrays& mesh = tessellateForKey(model);
    ASSERT_EQ(mesh.vertexCount, kKeySurfaceSide * kKeySurfaceSide);
    ASSERT_EQ(mesh.triangleCount, 2 * kKeySurfaceSteps * kKeySurfaceSteps);
    EXPECT_EQ(std::memcmp(mesh.positions, expected.positions.data(), expected.positions.size() * 4), 0);
    EXPECT_EQ(std::memcmp(mesh.normals, expected.normals.data(), expected.normals.size() * 4), 0);
    EXPECT_EQ(std::memcmp(mesh.colours, expected.colours.data(), expected.colours.size() * 4), 0);
    EXPECT_EQ(std::memcmp(mesh.indices, expected.indices.data(), expected.indices.size() * 4), 0);
}

}  // namespace
