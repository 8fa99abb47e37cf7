// Frames, picks and drags of models of several patches that share control points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "app/frame_pipeline.h"
#include "app/input.h"
#include "common/exact_math.h"
#include "raster/changed_rows.h"
#include "model_fixtures.h"
#include "seam_coverage.h"
#include "test_support.h"

namespace {

Model loaded;  // a model being built by a test, before installModel

// The screen pixel of a view point's marker centre, as the markers map it.
void markerCentre(const ControlPoint& view, int32_t* column, int32_t* row) {
    *column = wrapAdd(roundToInt32(view.x), kScreenOffset);
    *row = wrapAdd(roundToInt32(view.y), kScreenOffset);
}

// A pixel of point n's marker that the frame on screen leaves pickable as n, if any.
bool pickablePixelOf(int32_t n, int32_t* column, int32_t* row) {
    int32_t c, r;
    markerCentre(modelView.points[n], &c, &r);
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -3; dc <= 2; ++dc) {
            const int64_t x = static_cast<int64_t>(c) + dc, y = static_cast<int64_t>(r) + dr;
            if (x < 0 || x >= kImageSize || y < 0 || y >= kImageSize) continue;
            if (pickedPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)) != n) continue;
            *column = static_cast<int32_t>(x);
            *row = static_cast<int32_t>(y);
            return true;
        }
    return false;
}

// Presses on point n's marker, moves the cursor by (dx, dy) and, if `drop`, releases.
void dragPoint(int32_t n, int32_t dx, int32_t dy, bool drop) {
    int32_t c = 0, r = 0;
    ASSERT_TRUE(pickablePixelOf(n, &c, &r)) << "point " << n << " cannot be picked";
    onLeftDown(c, r);
    ASSERT_EQ(interaction.selected, n);
    onMouseMove(c + dx, r + dy);
    renderFrame();
    if (drop) {
        onLeftUp();
        renderFrame();
    }
}

bool sameBits(const MeshVertex& a, const MeshVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ModelFrameTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }
};

TEST_F(ModelFrameTest, DraggingASharedPointMovesEveryPatchUsingItAndKeepsTheSeamClosed) {
    // Two patches that meet on their u = 1 edges (lattice column 3: points 3, 10, 17, 24),
    // whose samples there are the same curve's.
    buildGridModel(loaded, 2, 1, 200, 120, true);
    ASSERT_TRUE(installModel(loaded));
    interaction.angleSourceX = 30;
    interaction.angleSourceZ = 20;
    renderFrame();
    auto expectSeamClosed = [] {
        for (int32_t j = 0; j < kSamples; ++j)
            ASSERT_TRUE(sameBits(gridMesh.vertices[240 + j], gridMesh.vertices[kVertexCount + 240 + j])) << j;
    };
    expectSeamClosed();
    const MeshVertex before = gridMesh.vertices[240 + 5];
    dragPoint(10, 40, -25, false);  // under way: the preview moves both patches
    expectSeamClosed();
    EXPECT_FALSE(sameBits(gridMesh.vertices[240 + 5], before));
    onLeftUp();
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    expectSeamClosed();
    // Only the dragged point moved.
    for (int32_t n = 0; n < loaded.pointCount; ++n)
        EXPECT_EQ(std::memcmp(&model.points[n], &loaded.points[n], sizeof(ControlPoint)) == 0, n != 10) << n;
}

TEST_F(ModelFrameTest, EveryPointOfAModelOfMoreThan255PointsCanBePickedAndDragged) {
    // 20 patches of 16 points each of their own, 320 points on a grid of markers apart.
    loaded.patchCount = 20;
    loaded.pointCount = 320;
    for (int32_t p = 0; p < 20; ++p)
        for (int32_t k = 0; k < kPointCount; ++k) {
            const int32_t n = p * kPointCount + k;
            const int32_t column = (p % 5) * 4 + k % 4, row = (p / 5) * 4 + k / 4;
            loaded.points[n] = ControlPoint{-150.0f + 15.0f * static_cast<float>(column),
                                            -150.0f + 19.0f * static_cast<float>(row), static_cast<float>(k)};
            loaded.patchPoints[p][k] = n;
        }
    ASSERT_TRUE(installModel(loaded));
    renderFrame();
    for (int32_t n = 0; n < loaded.pointCount; ++n) {
        int32_t c = 0, r = 0;
        ASSERT_TRUE(pickablePixelOf(n, &c, &r)) << n;
        EXPECT_EQ(pickByteAt(c, r), n < 254 ? n : 254) << n;  // the byte names the first 254 alone
        onLeftDown(c, r);
        EXPECT_EQ(interaction.selected, n);
        onLeftUp();
    }
    dragPoint(300, 12, 9, true);
    EXPECT_NE(std::memcmp(&model.points[300], &loaded.points[300], sizeof(ControlPoint)), 0);
    EXPECT_EQ(std::memcmp(&model.points[299], &loaded.points[299], sizeof(ControlPoint)), 0);
    int32_t c = 0, r = 0;
    EXPECT_TRUE(pickablePixelOf(300, &c, &r));  // drawn and pickable where it was dropped
}

TEST_F(ModelFrameTest, WhereMarkersOverlapTheOneDrawnLastIsPicked) {
    // Point 21 of the second patch stands exactly on point 5 of the first, and is drawn
    // after it; dragged away, it uncovers point 5.
    buildGridModel(loaded, 2, 1, 200, 120);
    loaded.points[21] = loaded.points[5];
    ASSERT_TRUE(installModel(loaded));
    renderFrame();
    int32_t c = 0, r = 0;
    EXPECT_FALSE(pickablePixelOf(5, &c, &r));
    ASSERT_TRUE(pickablePixelOf(21, &c, &r));
    dragPoint(21, 0, 40, true);
    EXPECT_TRUE(pickablePixelOf(5, &c, &r));
}

// The 17 x 17 samples of a patch at u = i/16, v = j/16 (i, j = 0 .. 16), vertex [i][j]:
// the grid's from a lone patch's frame, and the edge column and row that a model's patch
// adds, from the kernel.
struct Lattice {
    MeshVertex at[kSamples + 1][kSamples + 1];
};

void fillLattice(const ControlPoint view[kPointCount], const MeshVertex grid[kVertexCount], Lattice* lattice) {
    for (int i = 0; i <= kSamples; ++i)
        for (int j = 0; j <= kSamples; ++j) {
            if (i > 0 && j < kSamples) {
                lattice->at[i][j] = grid[kSamples * (i - 1) + j];
                continue;
            }
            const float v = static_cast<float>(j) / kSamples;
            const float lanes[4] = {v, v, v, v};
            Samples4 s;
            evaluateFour(view, static_cast<float>(i) / kSamples, cubicWeights(lanes), &s);
            lattice->at[i][j] = MeshVertex{static_cast<float>(s.x[0]), static_cast<float>(s.y[0]), static_cast<float>(s.z[0])};
        }
}

TEST_F(ModelFrameTest, AModelFrameIsItsPatchesComposedNetsThenMarkersThenSurfaces) {
    // A 2 x 2 grid and a fifth patch across it, turned: the reference draws each patch's
    // net and surface from the same patch drawn alone as a one-patch model, and closes
    // each patch's edge strips at u = 0 and v = 1 after its grid.
    buildGridModel(loaded, 2, 2, 180, 150);
    const int32_t extra = loaded.patchCount++;
    for (int32_t k = 0; k < kPointCount; ++k) loaded.patchPoints[extra][k] = (k * 5 + 3) % loaded.pointCount;
    static Model single;
    static ControlPoint views[5][kPointCount];
    static MeshVertex vertices[5][kVertexCount];
    static Lattice lattices[5];
    static ControlPoint pointViews[kMaxModelPoints];
    static FrameImage drawn;
    static PickImage drawnPicks;
    for (uint8_t mode : {0, 1, 2}) {  // points, filled, lit
        const uint8_t filled = mode >= 1;
        for (int32_t p = 0; p < loaded.patchCount; ++p) {
            single.patchCount = 1;
            single.pointCount = kPointCount;
            for (int32_t k = 0; k < kPointCount; ++k) {
                single.points[k] = loaded.points[loaded.patchPoints[p][k]];
                single.patchPoints[0][k] = k;
            }
            ASSERT_TRUE(installModel(single));
            interaction.angleSourceX = 40;
            interaction.angleSourceZ = 300;
            interaction.shadedMode = mode == 2 ? DisplayMode::kLit : DisplayMode::kPositionColours;
            interaction.mode = filled ? interaction.shadedMode : DisplayMode::kSamplePoints;
            renderFrame();
            for (int32_t k = 0; k < kPointCount; ++k) {
                views[p][k] = modelView.points[k];
                pointViews[loaded.patchPoints[p][k]] = modelView.points[k];
            }
            std::memcpy(vertices[p], gridMesh.vertices, sizeof vertices[p]);
            fillLattice(views[p], vertices[p], &lattices[p]);
        }
        ASSERT_TRUE(installModel(loaded));
        renderFrame();
        drawn = frameImage;
        drawnPicks = pickImage;

        clearFrame();
        for (const auto& view : views) drawControlNet(view);
        drawMarkers(pointViews, loaded.pointCount, kNoSelection);
        if (filled == 0) {
            for (const auto& patch : vertices)
                for (int32_t n = 0; n < kVertexCount; n += 4) {
                    int32_t x[4], y[4];
                    for (int32_t lane = 0; lane < 4; ++lane) {
                        x[lane] = static_cast<int32_t>(patch[n + lane].x);
                        y[lane] = static_cast<int32_t>(patch[n + lane].y);
                    }
                    plotFour(x, y);
                }
        } else {
            // One bounding box over every patch's samples, strips included, and one depth
            // image; each patch's grid triangles in list order, then its strips' quads: the
            // column u = 0 upwards in v, then the row v = 1 along u.
            float lo[3], hi[3];
            for (int a = 0; a < 3; ++a) lo[a] = hi[a] = (&vertices[0][0].x)[a];
            for (const Lattice& lattice : lattices)
                for (const auto& line : lattice.at)
                    for (const MeshVertex& v : line)
                        for (int a = 0; a < 3; ++a) {
                            lo[a] = std::min(lo[a], (&v.x)[a]);
                            hi[a] = std::max(hi[a], (&v.x)[a]);
                        }
            ColourBox box;
            for (int a = 0; a < 3; ++a) {
                box.lo[a] = lo[a];
                box.scale[a] = (hi[a] - lo[a]) * kReciprocal255;
            }
            clearDepth();
            for (int32_t p = 0; p < loaded.patchCount; ++p) {
                const Lattice& lattice = lattices[p];
                auto corner = [&](int i, int j) {
                    ShadedVertex c = shadeCorner(lattice.at[i][j], box);
                    if (mode == 2) {
                        const VertexColour lit = lightVertex(surfaceNormalAt(views[p], i / 16.0, j / 16.0));
                        c.red = lit.red;
                        c.green = lit.green;
                        c.blue = lit.blue;
                    }
                    return c;
                };
                for (int32_t t = 0; t < gridMesh.triangleCount; ++t) {
                    const uint16_t* i = gridMesh.triangles[t].index;
                    auto gridCorner = [&](uint16_t n) { return corner(n / kSamples + 1, n % kSamples); };
                    fillTriangle(gridCorner(i[0]), gridCorner(i[1]), gridCorner(i[2]));
                }
                auto quad = [&](int i, int j) {
                    fillTriangle(corner(i, j), corner(i, j + 1), corner(i + 1, j));
                    fillTriangle(corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
                };
                for (int j = 0; j < kSamples; ++j) quad(0, j);
                for (int i = 1; i < kSamples; ++i) quad(i, kSamples - 1);
            }
        }
        int32_t differing = 0;
        for (int32_t n = 0; n < kPixelCount; ++n) {
            differing += drawn.pixels[n] != frameImage.pixels[n];
            if ((drawn.pixels[n] >> 24) != kNoPick) {
                ASSERT_EQ(drawnPicks.point[n], pickImage.point[n]) << n;
            }
        }
        EXPECT_EQ(differing, 0) << "mode " << int{mode};
        markImagesDirtied();
    }
}

TEST_F(ModelFrameTest, ASeamsStripSamplesAreTheNeighboursGridSamplesBitForBit) {
    // 2 x 2 patches: patch 1's column u = 0 is patch 0's u = 1, patch 0's row v = 1 is
    // patch 2's v = 0, and patch 1's corner (0, 1) is patch 2's (1, 0).
    buildGridModel(loaded, 2, 2, 300, 260);
    ASSERT_TRUE(installModel(loaded));
    interaction.mode = DisplayMode::kPositionColours;
    for (int32_t angle : {0, 77, 301}) {
        interaction.angleSourceX = angle;
        interaction.angleSourceZ = 2 * angle;
        renderFrame();
        ASSERT_EQ(seamStrips.patchCount, 4);
        const MeshVertex* grid = gridMesh.vertices;
        const MeshVertex* strips = seamStrips.vertices;
        for (int32_t j = 0; j < kSamples; ++j)
            EXPECT_TRUE(sameBits(strips[kStripVertexCount + j], grid[kSamples * (kSamples - 1) + j])) << angle << " v " << j;
        for (int32_t i = 0; i < kSamples; ++i)
            EXPECT_TRUE(sameBits(strips[kSamples + i], grid[2 * kVertexCount + kSamples * i])) << angle << " u " << i;
        EXPECT_TRUE(sameBits(strips[kStripVertexCount + 2 * kSamples], grid[2 * kVertexCount + kSamples * (kSamples - 1)])) << angle;
    }
}

TEST_F(ModelFrameTest, AFilledModelLeavesNoUndrawnStripAlongItsSeamsOrEdges) {
    // Without the strips each patch leaves its u = 0 and v = 1 edges undrawn; with them
    // nothing inside the silhouette stays clear, seen from several sides.
    const struct {
        const char* what;
        int32_t across, down;
        bool mirrored;
    } cases[] = {
        {"two patches sharing a u edge", 2, 1, false},
        {"two patches sharing a v edge", 1, 2, false},
        {"two patches meeting on their u = 1 edges", 2, 1, true},
        {"a 3 x 2 grid", 3, 2, false},
    };
    const int32_t angles[][2] = {{0, 0}, {40, 300}, {150, 60}, {470, 420}};
    for (const auto& c : cases)
        for (const auto& angle : angles) {
            buildGridModel(loaded, c.across, c.down, 240, 200, c.mirrored);
            ASSERT_TRUE(installModel(loaded));
            const StripCoverage coverage = stripCoverage(angle[0], angle[1]);
            EXPECT_EQ(coverage.drawn, 0) << c.what << " at " << angle[0] << ", " << angle[1];
            EXPECT_GT(coverage.gridsAlone, 20) << c.what << " at " << angle[0] << ", " << angle[1];
        }
}

TEST_F(ModelFrameTest, InstallingAModelEndsTheDragAndRefusesBrokenModels) {
    buildGridModel(loaded, 3, 2, 200, 200);
    ASSERT_TRUE(installModel(loaded));
    renderFrame();
    dragPoint(9, 20, 20, false);
    const uint32_t version = modelVersion;
    struct Case {
        const char* what;
        void (*breakIt)(Model&);
    };
    const Case cases[] = {
        {"no patch", [](Model& m) { m.patchCount = 0; }},
        {"too many patches", [](Model& m) { m.patchCount = kMaxPatches + 1; }},
        {"no point", [](Model& m) { m.pointCount = 0; }},
        {"a point number past the points", [](Model& m) { m.patchPoints[5][15] = m.pointCount; }},
        {"a negative point number", [](Model& m) { m.patchPoints[0][0] = -1; }},
    };
    static Model broken;
    for (const Case& c : cases) {
        broken = loaded;
        c.breakIt(broken);
        EXPECT_FALSE(installModel(broken)) << c.what;
        EXPECT_EQ(interaction.selected, 9) << c.what;
        EXPECT_EQ(modelVersion, version) << c.what;
    }
    ASSERT_TRUE(installModel(loaded));
    EXPECT_EQ(interaction.selected, kNoSelection);
    EXPECT_EQ(interaction.dragging, 0);
    EXPECT_TRUE(frameMayHaveChanged());
    onLeftUp();  // the release of the ended drag commits nothing
    EXPECT_EQ(std::memcmp(model.points, loaded.points, sizeof(ControlPoint) * loaded.pointCount), 0);
}

TEST_F(ModelFrameTest, WildModelsStayInsideTheImagesAndPickOnlyTheirMarkers) {
    // Under the sanitizers this catches any write past the images; anywhere it checks that
    // every pixel left pickable lies on the marker of the point it names.
    std::mt19937 random(17);
    const float specials[] = {0.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 499.5f, -500.5f, 32767.0f};
    for (int trial = 0; trial < 24; ++trial) {
        resetEverything();
        const bool largest = trial < 2;
        loaded.patchCount = largest ? kMaxPatches : 1 + static_cast<int32_t>(random() % 40);
        loaded.pointCount = largest ? kMaxModelPoints : 1 + static_cast<int32_t>(random() % 700);
        // The largest models stay small on screen, so that filling them stays quick.
        const float spread = largest ? 100.0f : std::ldexp(1.0f, static_cast<int>(random() % 24));
        for (int32_t n = 0; n < loaded.pointCount; ++n) {
            float* c[3] = {&loaded.points[n].x, &loaded.points[n].y, &loaded.points[n].z};
            for (float* v : c)
                *v = !largest && random() % 8 == 0 ? specials[random() % 8]
                                                    : std::uniform_real_distribution<float>(-spread, spread)(random);
        }
        for (int32_t p = 0; p < loaded.patchCount; ++p)
            for (int32_t& n : loaded.patchPoints[p]) n = static_cast<int32_t>(random() % static_cast<uint32_t>(loaded.pointCount));
        ASSERT_TRUE(installModel(loaded));
        interaction.shadedMode = trial & 2 ? DisplayMode::kLit : DisplayMode::kPositionColours;
        interaction.mode = trial & 1 ? interaction.shadedMode : DisplayMode::kSamplePoints;
        interaction.angleSourceX = static_cast<int32_t>(random() % 512);
        interaction.angleSourceZ = static_cast<int32_t>(random() % 512);
        interaction.selected = static_cast<int32_t>(random() % static_cast<uint32_t>(loaded.pointCount));
        interaction.dragging = 1;
        interaction.currentX = static_cast<int32_t>(random() % 60000) - 30000;
        renderFrame();
        for (int32_t r = 0; r < kImageSize; ++r)
            for (int32_t c = 0; c < kImageSize; ++c) {
                const int32_t n = pickedPoint(c, r);
                if (n == kNoSelection) continue;
                ASSERT_LT(n, loaded.pointCount) << trial;
                ASSERT_EQ(pickByteAt(c, r), n < 254 ? n : 254) << trial;
                int32_t mc, mr;
                markerCentre(modelView.points[n], &mc, &mr);
                ASSERT_TRUE(c >= int64_t{mc} - 3 && c <= int64_t{mc} + 2 && r >= int64_t{mr} - 1 && r <= int64_t{mr} + 1)
                    << trial << ": point " << n;
            }
        EXPECT_EQ(gridMesh.vertexCount, static_cast<uint32_t>(loaded.patchCount * kVertexCount));
        EXPECT_EQ(seamStrips.patchCount, interaction.mode != DisplayMode::kSamplePoints && loaded.patchCount >= 2 ? loaded.patchCount : 0);
    }
}

}  // namespace
