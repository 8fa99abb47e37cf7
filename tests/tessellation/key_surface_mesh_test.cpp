// G's static tessellation and .glb layout: the same mesh as bezier-export's tessellation
// at the same steps, for models up to the largest, and a file laid out as glTF's binary
// container asks.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "export/glb_static_writer.h"
#include "tessellation/key_surface_mesh.h"
#include "tessellation/surface_mesh.h"
#include "model_fixtures.h"

namespace {

uint32_t wordAt(const uint8_t* bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// `model`'s patches, each on 16 points of its own, side by side: no seam is shared.
void buildSeparatePatches(Model& m, int32_t patches) {
    m.patchCount = patches;
    m.pointCount = patches * kPointCount;
    for (int32_t p = 0; p < patches; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            m.points[p * kPointCount + k] = ControlPoint{static_cast<float>(10 * (p % 32) + 3 * (k % 4)),
                                                         static_cast<float>(10 * (p / 32) + 3 * (k / 4)),
                                                         static_cast<float>((k * 7 + p) % 5)};
            m.patchPoints[p][k] = p * kPointCount + k;
        }
    }
}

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

        // The whole mesh goes into the file: nothing is cut off at the largest model.
        size_t size = 0;
        const uint8_t* file = layOutGlb(mesh, &size);
        ASSERT_NE(file, nullptr) << c.name;
        const size_t json = wordAt(file, 12);
        const size_t bin = 20 + json;
        EXPECT_EQ(wordAt(file, 0), 0x46546C67u) << c.name;
        EXPECT_EQ(wordAt(file, 8), size) << c.name;
        EXPECT_EQ(wordAt(file, 16), 0x4E4F534Au) << c.name;
        EXPECT_EQ(json % 4, 0u) << c.name;
        EXPECT_EQ(wordAt(file, bin), 44 * v + 12 * static_cast<size_t>(c.triangles)) << c.name;
        EXPECT_EQ(wordAt(file, bin + 4), 0x004E4942u) << c.name;
        EXPECT_EQ(bin + 8 + wordAt(file, bin), size) << c.name;
        const std::string text(reinterpret_cast<const char*>(file) + 20, json);
        EXPECT_NE(text.find("\"count\":" + std::to_string(3 * c.triangles)), std::string::npos) << c.name;
        EXPECT_EQ(text.find_last_not_of(' '), text.rfind('}')) << c.name;  // spaces pad the JSON
        // The indices end the BIN chunk: the last is the mesh's.
        EXPECT_EQ(wordAt(file, size - 4), mesh.indices[3 * c.triangles - 1]) << c.name;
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
