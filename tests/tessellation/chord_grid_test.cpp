#include "tessellation/chord_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "chord_check.h"
#include "scene/model.h"

namespace {

void randomPatch(uint32_t seed, ControlPoint* p) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (int k = 0; k < 16; ++k) p[k] = {coordinate(random), coordinate(random), coordinate(random)};
}

TEST(ChordGrid, NoPointOfTheSurfaceLiesFartherThanTheTolerance) {
    ControlPoint patch[16];
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        randomPatch(seed, patch);
        for (const double tolerance : {10.0, 1.0, 0.1}) {
            PatchGrid grid{};
            ASSERT_TRUE(chordGrid(patch, tolerance, 1024, &grid));
            EXPECT_LE(chordError(patch, grid), tolerance) << seed << " " << tolerance;
        }
    }
}

TEST(ChordGrid, TheGridFollowsTheBendAndTheSize) {
    // Bent along u alone (a parabola across each row, straight columns): quads along u only.
    ControlPoint bent[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) bent[4 * r + c] = {float(10 * c), float(10 * r), float((c == 1 || c == 2) ? 10 : 0)};
    }
    PatchGrid grid{};
    ASSERT_TRUE(chordGrid(bent, 0.01, 1024, &grid));
    EXPECT_GT(grid.across, 1);
    EXPECT_EQ(grid.down, 1);
    // Flat: one quad. Twice the tolerance: no more quads than before.
    ControlPoint flat[16];
    for (int k = 0; k < 16; ++k) flat[k] = {float(k % 4), float(k / 4), 0};
    ASSERT_TRUE(chordGrid(flat, 1e-6, 1024, &grid));
    EXPECT_EQ(grid.across * grid.down, 1);
    PatchGrid fine{}, coarse{};
    randomPatch(5, bent);
    ASSERT_TRUE(chordGrid(bent, 0.01, 1024, &fine));
    ASSERT_TRUE(chordGrid(bent, 0.02, 1024, &coarse));
    EXPECT_LE(coarse.across * coarse.down, fine.across * fine.down);
    // Beyond 1024 a side: refused.
    EXPECT_FALSE(chordGrid(bent, 1e-9, 1024, &grid));
}

TEST(ChordGrid, PatchesThatShareAnEdgeGetTheSameCountAlongIt) {
    // Patch 0 flat; patch 1 shares its column u = 1 as its own row v = 0 (turned), and bends.
    static Model twin;
    twin.patchCount = 2;
    twin.pointCount = 28;
    for (int k = 0; k < 16; ++k) {
        twin.points[k] = {float(k % 4), float(k / 4), 0};
        twin.patchPoints[0][k] = k;
    }
    const int shared[4] = {3, 7, 11, 15};
    int next = 16;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (r == 0) {
                twin.patchPoints[1][c] = shared[c];
                continue;
            }
            twin.points[next] = {float(3 + r), float(c), float((r == 2 && (c == 1 || c == 2)) ? 3 : 0)};
            twin.patchPoints[1][4 * r + c] = next++;
        }
    }
    ASSERT_EQ(next, 28);
    PatchGrid alone[2], grids[2];
    for (int p = 0; p < 2; ++p) {
        ControlPoint points[16];
        for (int k = 0; k < 16; ++k) points[k] = twin.points[twin.patchPoints[p][k]];
        ASSERT_TRUE(chordGrid(points, 0.01, 1024, &alone[p]));
    }
    int32_t failed = -1;
    ASSERT_TRUE(modelChordGrids(twin, 0.01, 1024, grids, &failed));
    // The shared edge takes the larger count; the edges of their own keep theirs (the
    // model's grids allow for the floats' rounding too, which may add one).
    EXPECT_EQ(grids[0].down, grids[1].across);
    EXPECT_NEAR(grids[0].down, std::max(alone[0].down, alone[1].across), 1);
    EXPECT_GT(grids[0].down, alone[0].down);
    EXPECT_NEAR(grids[0].across, alone[0].across, 1);
    EXPECT_NEAR(grids[1].down, alone[1].down, 1);
    // Flat patch 0 needs one quad; the bent one, more than 1024 along v.
    EXPECT_FALSE(modelChordGrids(twin, 2e-6, 1024, grids, &failed));
    EXPECT_EQ(failed, 1);
    // Below the vertices' own rounding to floats, no grid does.
    EXPECT_FALSE(modelChordGrids(twin, 1e-7, 1024, grids, &failed));
    EXPECT_EQ(failed, 0);
}

}  // namespace
