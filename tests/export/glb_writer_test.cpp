// The .glb layout: a file laid out as glTF's binary container asks, the whole mesh in it
// up to the largest model G writes, and nothing written where the caller's storage is
// short.

#include "export/glb_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model_fixtures.h"
#include "tessellation/key_surface_mesh.h"

namespace {

uint32_t wordAt(const uint8_t* bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

uint8_t file[glbCapacity(kKeyMaxVertices, kKeyMaxTriangles)];

TEST(GlbWriter, LaysOutTheWholeMeshUpToTheLargestModel) {
    static Model model;
    const struct {
        const char* name;
        int32_t across, down;  // a grid of patches sharing their seams; 0: separate patches
    } cases[] = {{"two patches", 2, 1}, {"a grid of 1024", 32, 32}, {"1024 separate patches", 0, 0}};
    for (const auto& c : cases) {
        if (c.across > 0) {
            buildGridModel(model, c.across, c.down, 300, 240);
        } else {
            buildSeparatePatches(model, kMaxPatches);
        }
        const MeshArrays& mesh = tessellateForKey(model);
        const size_t v = static_cast<size_t>(mesh.vertexCount);
        const size_t triangles = static_cast<size_t>(mesh.triangleCount);
        const size_t size = layOutGlb(mesh, file, sizeof file);
        ASSERT_NE(size, 0u) << c.name;
        const size_t json = wordAt(file, 12);
        const size_t bin = 20 + json;
        EXPECT_EQ(wordAt(file, 0), 0x46546C67u) << c.name;
        EXPECT_EQ(wordAt(file, 4), 2u) << c.name;
        EXPECT_EQ(wordAt(file, 8), size) << c.name;
        EXPECT_EQ(wordAt(file, 16), 0x4E4F534Au) << c.name;
        EXPECT_EQ(json % 4, 0u) << c.name;
        EXPECT_EQ(wordAt(file, bin), 44 * v + 12 * triangles) << c.name;
        EXPECT_EQ(wordAt(file, bin + 4), 0x004E4942u) << c.name;
        EXPECT_EQ(bin + 8 + wordAt(file, bin), size) << c.name;
        const std::string text(reinterpret_cast<const char*>(file) + 20, json);
        EXPECT_NE(text.find("\"count\":" + std::to_string(3 * triangles)), std::string::npos) << c.name;
        EXPECT_EQ(text.find_last_not_of(' '), text.rfind('}')) << c.name;  // spaces pad the JSON
        // The positions start the BIN chunk and the indices end it: the first and the last.
        EXPECT_EQ(std::memcmp(file + bin + 8, mesh.positions, 12), 0) << c.name;
        EXPECT_EQ(wordAt(file, size - 4), mesh.indices[3 * triangles - 1]) << c.name;
    }
}

TEST(GlbWriter, WritesNothingForAnEmptyMeshOrStorageTooShort) {
    static Model model;
    buildGridModel(model, 2, 1, 300, 240);
    const MeshArrays& mesh = tessellateForKey(model);
    const size_t needed = glbCapacity(static_cast<size_t>(mesh.vertexCount), static_cast<size_t>(mesh.triangleCount));
    EXPECT_NE(layOutGlb(mesh, file, needed), 0u);
    std::memset(file, 0xAB, 64);
    EXPECT_EQ(layOutGlb(mesh, file, needed - 1), 0u);
    EXPECT_EQ(file[0], 0xAB);
    MeshArrays empty = mesh;
    empty.vertexCount = 0;
    EXPECT_EQ(layOutGlb(empty, file, sizeof file), 0u);
    EXPECT_EQ(file[0], 0xAB);
}

}  // namespace
