#include "app/frame_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "app/input.h"
#include "raster/changed_rows.h"
#include "test_support.h"

namespace {

class FramePipelineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }

    // Centres (column, row) of marker pixels carrying each pick value.
    static std::set<std::pair<int, int>> markerCentres() {
        std::set<std::pair<int, int>> centres;
        for (int k = 0; k < kPointCount; ++k) {
            const ControlPoint& p = controlNet.view[k];
            centres.insert({static_cast<int>(std::nearbyint(p.x)) + 500, static_cast<int>(std::nearbyint(p.y)) + 500});
        }
        return centres;
    }
};

TEST_F(FramePipelineTest, StartingFrameShowsNetMarkersAndSamples) {
    renderFrame();
    EXPECT_EQ(markerCentres().size(), 9u);  // pairs differing only in z share a pixel
    // Only the later point of each covering pair can be picked.
    std::set<int> pickable;
    for (uint32_t p : frameImage.pixels) {
        const int pick = static_cast<int>(p >> 24);
        if (pick == kNoPick) continue;
        pickable.insert(pick);
        const uint32_t colour = p & 0x00FFFFFF;
        ASSERT_EQ(colour, kMarkerWhite) << pick;  // every pickable pixel is a marker pixel
    }
    EXPECT_EQ(pickable, (std::set<int>{4, 5, 6, 7, 8, 12, 13, 14, 15}));
    EXPECT_EQ(pickByteAt(680, 680), 12);  // point 12, view (180, 180)
    EXPECT_EQ(pickByteAt(260, 366), 5);   // point 5 covers point 1
    // Every sample is white with nothing to pick, marker 3's centre included.
    for (int n = 0; n < kVertexCount; ++n) {
        const MeshVertex& v = gridMesh.vertices[n];
        ASSERT_EQ(pixelAt(static_cast<int>(v.x) + 500, static_cast<int>(v.y) + 500), kSamplePixel) << n;
    }
    EXPECT_EQ(pixelAt(500, 260), kSamplePixel);
    EXPECT_EQ(pickByteAt(499, 260), 7);  // point 7 covers point 3
    // The net is green between the markers.
    int green = 0;
    for (uint32_t p : frameImage.pixels) green += p == kNetPixel;
    EXPECT_GT(green, 500);
}

TEST_F(FramePipelineTest, FilledFrameCoversMarkersItOverlaps) {
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    int shaded = 0;
    for (uint32_t p : frameImage.pixels) {
        const uint32_t colour = p & 0x00FFFFFF;
        const bool overlay = p == kNetPixel || p == kClearPixel || colour == kMarkerWhite;
        if (!overlay) {
            ++shaded;
            ASSERT_EQ(p >> 24, 255u);
        }
    }
    EXPECT_GT(shaded, 20000);
    // A marker pixel is left pickable only where no triangle was drawn, whatever the
    // depth of its point.
    for (int r = 0; r < kImageSize; ++r) {
        for (int c = 0; c < kImageSize; ++c) {
            if (pickByteAt(c, r) == kNoPick) continue;
            ASSERT_EQ(depthImage.depth[r * kImageSize + c], kDepthClear) << c << "," << r;
        }
    }
}

TEST_F(FramePipelineTest, FramesAreRebuiltWholeAndPointModeKeepsTheSamples) {
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    static FrameImage filledFrame;
    filledFrame = frameImage;
    interaction.mode = DisplayMode::kSamplePoints;
    renderFrame();
    static FrameImage pointFrame;
    pointFrame = frameImage;
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    EXPECT_EQ(std::memcmp(&filledFrame, &frameImage, sizeof frameImage), 0);
    interaction.mode = DisplayMode::kSamplePoints;
    renderFrame();
    EXPECT_EQ(std::memcmp(&pointFrame, &frameImage, sizeof frameImage), 0);
    EXPECT_EQ(gridMesh.vertices[0].x, -239.0f);  // the vertices are the surface on screen
}

TEST_F(FramePipelineTest, SelectedMarkerIsRedAndFollowsTheDrag) {
    interaction.selected = 12;
    interaction.pressX = 680;
    interaction.pressY = 680;
    renderFrame();
    EXPECT_EQ(pixelAt(677, 679), 0x0CFF0000u);  // red at the press, before any movement
    interaction.dragging = 1;
    interaction.currentX = 720;
    interaction.currentY = 600;
    renderFrame();
    EXPECT_EQ(pixelAt(717, 599), 0x0CFF0000u);
    EXPECT_EQ(pickByteAt(680, 680), kNoPick);
}

TEST_F(FramePipelineTest, PointsDraggedFarOffTheImageWriteNothingOutside) {
    // Every point far beyond the edges in each direction: the frame stays in bounds (the
    // sanitizer build checks the writes) and samples pile up on the clamped border.
    const float far[][2] = {{-1e6f, 0}, {1e6f, 0}, {0, -1e6f}, {0, 1e6f}, {3e9f, -3e9f}, {499, 499}, {-500, -500}};
    for (int mode = 0; mode < 2; ++mode)
        for (const auto& f : far) {
            resetEverything();
            interaction.mode = mode == 1 ? DisplayMode::kPositionColours : DisplayMode::kSamplePoints;
            for (ControlPoint& p : std::span(model.points, kPointCount)) p = ControlPoint{f[0] / 3, f[1] / 3, 0};
            renderFrame();
            EXPECT_EQ(gridMesh.vertexCount, 256u);
        }
}

TEST_F(FramePipelineTest, RandomNetsOfAnyMagnitudeStayInsideTheImages) {
    // Under the sanitizers this catches any write past the frame or depth image; anywhere
    // it checks that every pick byte left behind still names a marker.
    std::mt19937 random(99);
    const float specials[] = {0.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 499.5f, -500.5f, 32767.0f};
    for (int trial = 0; trial < 120; ++trial) {
        resetEverything();
        interaction.shadedMode = trial & 2 ? DisplayMode::kLit : DisplayMode::kPositionColours;
        interaction.mode = trial & 1 ? interaction.shadedMode : DisplayMode::kSamplePoints;
        interaction.angleSourceX = static_cast<int32_t>(random() % 512);
        interaction.angleSourceZ = static_cast<int32_t>(random() % 512);
        const float spread = std::ldexp(1.0f, static_cast<int>(random() % 24));
        for (ControlPoint& p : std::span(model.points, kPointCount)) {
            float* c[3] = {&p.x, &p.y, &p.z};
            for (float* v : c)
                *v = random() % 8 == 0 ? specials[random() % 8]
                                        : std::uniform_real_distribution<float>(-spread, spread)(random);
        }
        renderFrame();
        for (uint32_t pixel : frameImage.pixels) {
            const uint32_t pick = pixel >> 24;
            ASSERT_TRUE(pick == kNoPick || (pick < 16 && ((pixel & 0x00FFFFFF) == kMarkerWhite))) << trial;
        }
    }
}

// A digest of the frame and depth images: equal digests stand for equal images.
uint64_t imagesDigest() {
    uint64_t h = 1469598103934665603u;
    auto mix = [&h](const void* data, size_t bytes) {
        const auto* words = static_cast<const uint64_t*>(data);
        for (size_t i = 0; i < bytes / 8; ++i) h = (h ^ words[i]) * 1099511628211u;
    };
    mix(frameImage.pixels, sizeof frameImage.pixels);
    mix(depthImage.depth, sizeof depthImage.depth);
    return h;
}

// A random session through the input handlers: turns, drags of whatever marker lies under
// a point's centre (committed or not, often far off the image), mode switches. Calls
// frame() after every step and returns the digest of every frame.
template <typename Frame>
std::vector<uint64_t> randomSession(uint32_t seed, int steps, Frame frame) {
    resetEverything();
    std::mt19937 random(seed);
    auto position = [&random]() {
        const int32_t spans[] = {1000, 4000, 60000};
        const int32_t spread = spans[random() % 3];
        return static_cast<int32_t>(random() % static_cast<uint32_t>(spread)) - spread / 2 + 500;
    };
    std::vector<uint64_t> digests;
    for (int step = 0; step < steps; ++step) {
        switch (random() % 8) {
            case 0: onRightButton(); break;
            case 1:
            case 2: onMouseMove(position(), position()); break;
            case 3: {
                const ControlPoint& p = controlNet.view[random() % kPointCount];
                onLeftDown(static_cast<int32_t>(std::nearbyint(p.x)) + 500, static_cast<int32_t>(std::nearbyint(p.y)) + 500);
                break;
            }
            case 4: onMouseMove(position(), position()); onLeftUp(); break;
            case 5: onKeyDown(kVkSpace); break;
            case 6: onKeyDown(kVkL); break;
            default: onMouseMove(interaction.currentX + 1, interaction.currentY); break;  // a small move
        }
        frame();
        digests.push_back(imagesDigest());
    }
    return digests;
}

TEST_F(FramePipelineTest, FramesClearingWhatTheLastOneDrewMatchFramesOnClearedImages) {
    static FrameImage previous;
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<uint64_t> incremental = randomSession(seed, 120, [] {
            previous = frameImage;
            renderFrame();
            // Every pixel that changed lies in the changed spans of its row.
            const RowSpan* spans = changedRowSpans();
            for (int r = 0; r < kImageSize; ++r) {
                const uint32_t* now = frameImage.pixels + r * kImageSize;
                const uint32_t* before = previous.pixels + r * kImageSize;
                const int left = std::clamp<int>(spans[r].left, 0, kImageSize);
                const int right = std::clamp<int>(std::max<int>(spans[r].right, left), 0, kImageSize);
                ASSERT_EQ(std::memcmp(now, before, left * sizeof *now), 0) << "row " << r;
                ASSERT_EQ(std::memcmp(now + right, before + right, (kImageSize - right) * sizeof *now), 0) << "row " << r;
            }
        });
        const std::vector<uint64_t> cleared = randomSession(seed, 120, [] {
            clearFrame();
            if (interaction.mode != DisplayMode::kSamplePoints) clearDepth();
            renderFrame();
        });
        for (size_t i = 0; i < cleared.size(); ++i) ASSERT_EQ(incremental[i], cleared[i]) << "seed " << seed << " frame " << i;
    }
}

TEST_F(FramePipelineTest, DirtiedImagesAreClearedWholeByTheNextFrame) {
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    const uint64_t expected = imagesDigest();
    const RowSpan* spans = changedRowSpans();
    EXPECT_EQ(spans[0].left, 0);  // the first frame cleared everything
    EXPECT_EQ(spans[999].right, kImageSize);
    renderFrame();
    EXPECT_GE(changedRowSpans()[0].left, changedRowSpans()[0].right);  // nothing drawn on row 0
    EXPECT_FALSE(frameMayHaveChanged());
    for (int i = 0; i < kPixelCount; i += 7) {
        frameImage.pixels[i] = 0x01020304u;
        depthImage.depth[i] = -5;
    }
    markImagesDirtied();
    EXPECT_TRUE(frameMayHaveChanged());
    EXPECT_EQ(changedRowSpans()[0].right, kImageSize);
    renderFrame();
    EXPECT_EQ(imagesDigest(), expected);
    EXPECT_FALSE(frameMayHaveChanged());
}

TEST_F(FramePipelineTest, FrameMayHaveChangedOnlyWhenSomethingTheFrameReadsChanged) {
    struct Case {
        const char* what;
        void (*change)();
        bool changes;
    };
    const Case cases[] = {
        {"a model point", [] { model.points[3].z += 1; noteModelChanged(); }, true},
        {"a model installed", [] { installModel(model); }, true},
        {"the angle about x", [] { interaction.angleSourceX = 7; }, true},
        {"the angle about z", [] { interaction.angleSourceZ = 9; }, true},
        {"the selection", [] { interaction.selected = 12; }, true},
        {"the drag", [] { interaction.dragging = 1; }, true},
        {"the press", [] { interaction.pressX = 3; }, true},
        {"the cursor", [] { interaction.currentY = 3; }, true},
        {"the mode", [] { onKeyDown(kVkSpace); }, true},
        {"the light", [] { onKeyDown(kVkL); }, true},
        {"rotation switched on", [] { onRightButton(); }, false},
        {"a move with nothing held", [] { onMouseMove(300, 200); }, false},
        {"the view points", [] { controlNet.view[2].x = 1e6f; }, false},  // rebuilt by every frame
    };
    EXPECT_TRUE(frameMayHaveChanged());  // nothing drawn yet
    for (const Case& c : cases) {
        resetEverything();
        renderFrame();
        ASSERT_FALSE(frameMayHaveChanged()) << c.what;
        c.change();
        EXPECT_EQ(frameMayHaveChanged(), c.changes) << c.what;
        renderFrame();
        EXPECT_FALSE(frameMayHaveChanged()) << c.what;
    }
}

// Every pixel the surface wrote (its depth is no longer the clear value) and no black one.
int32_t surfacePixels(bool* anyBlack) {
    int32_t count = 0;
    *anyBlack = false;
    for (int32_t i = 0; i < kPixelCount; ++i) {
        if (depthImage.depth[i] == kDepthClear) continue;
        ++count;
        *anyBlack = *anyBlack || (frameImage.pixels[i] & 0x00FFFFFF) == 0;
    }
    return count;
}

// L lights the filled surface and switches back to the position colours byte for byte;
// lit, no surface pixel is black, nor where the net collapses an edge to one point.
TEST_F(FramePipelineTest, LSwitchesTheFilledSurfaceBetweenLitAndPositionColours) {
    interaction.mode = DisplayMode::kPositionColours;
    interaction.angleSourceX = 40, interaction.angleSourceZ = 300;
    renderFrame();
    const uint64_t byPosition = imagesDigest();
    onKeyDown(kVkL);
    renderFrame();
    EXPECT_NE(imagesDigest(), byPosition);
    bool anyBlack = true;
    EXPECT_GT(surfacePixels(&anyBlack), 10000);
    EXPECT_FALSE(anyBlack);
    onKeyDown(kVkL);
    renderFrame();
    EXPECT_EQ(imagesDigest(), byPosition);

    for (int c = 0; c < 4; ++c) model.points[c] = ControlPoint{-80.0f, -80.0f, 0.0f};
    noteModelChanged();
    onKeyDown(kVkL);
    for (int turn = 0; turn < 512; turn += 37) {
        interaction.angleSourceX = turn, interaction.angleSourceZ = 511 - turn;
        renderFrame();
        EXPECT_GT(surfacePixels(&anyBlack), 1000) << turn;
        EXPECT_FALSE(anyBlack) << turn;
    }
}

}  // namespace
