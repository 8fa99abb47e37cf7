/*
 * Checks the fixed triangle list over a 16 by 16 vertex grid: 15 by 15 cells of two triangles make
 * 450, followed by an end mark.
 */
#include "tessellation/grid_mesh.h"

#include <gtest/gtest.h>

namespace {

TEST(GridMesh, TriangleListJoinsGridNeighbours) {
    buildGridTriangles();
    ASSERT_EQ(gridMesh.triangleCount, 450);
    auto is = [](const MeshTriangle& t, uint16_t a, uint16_t b, uint16_t c) {
        return t.index[0] == a && t.index[1] == b && t.index[2] == c;
    };
    EXPECT_TRUE(is(gridMesh.triangles[0], 0, 1, 16));
    // Both triangles of a cell contain its diagonal, here 1 to 16.
    EXPECT_TRUE(is(gridMesh.triangles[1], 16, 17, 1));
    EXPECT_TRUE(is(gridMesh.triangles[448], 238, 239, 254));
    EXPECT_TRUE(is(gridMesh.triangles[449], 254, 255, 239));
    EXPECT_EQ(gridMesh.triangles[450].index[0], kEndMark);
    EXPECT_EQ(gridMesh.triangles[450].index[1], kEndMark);

    int uses[kVertexCount] = {};
    for (int t = 0; t < 450; ++t)
        for (uint16_t i : gridMesh.triangles[t].index) {
            ASSERT_LE(i, 255);
            ++uses[i];
        }
    // The diagonals miss corners 0 and 255 and meet corners 15 and 240, hence one use against two.
    EXPECT_EQ(uses[0], 1);
    EXPECT_EQ(uses[255], 1);
    EXPECT_EQ(uses[15], 2);
    EXPECT_EQ(uses[240], 2);
    EXPECT_EQ(uses[17], 6);  // an inner vertex
}

}  // namespace
