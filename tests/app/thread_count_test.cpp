// Frames drawn with the work shared by 1, 2, 3 and 8 threads are the same bytes: the frame
// and depth images and what each frame noted as drawn, frame after frame, for the
// built-in net, models, nets that reach far off the image and triangles across every band.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/frame_pipeline.h"
#include "files/worker_threads.h"
#include "model_fixtures.h"
#include "raster/changed_rows.h"
#include "test_support.h"

namespace {

Model built;

// What one frame left behind.
struct FrameBytes {
    std::vector<uint32_t> pixels;
    std::vector<int32_t> depths;
    std::vector<uint8_t> drawn;  // the drawn extents' bytes, depth then frame
};

FrameBytes capture() {
    FrameBytes f;
    f.pixels.assign(frameImage.pixels, frameImage.pixels + kPixelCount);
    f.depths.assign(depthImage.depth, depthImage.depth + kPixelCount);
    f.drawn.resize(2 * sizeof(DrawnRows));
    std::memcpy(f.drawn.data(), &depthDrawn, sizeof(DrawnRows));
    std::memcpy(f.drawn.data() + sizeof(DrawnRows), &frameDrawn, sizeof(DrawnRows));
    return f;
}

// A few frames in a row: as set up, turned, a point dragged, turned back with the mode
// changed; the images carry over from frame to frame as in a session.
std::vector<FrameBytes> session(int32_t threads, const std::function<void()>& setUp) {
    resetEverything();
    useWorkerThreads(threads);
    setUp();
    std::vector<FrameBytes> frames;
    renderFrame();
    frames.push_back(capture());
    interaction.angleSourceX += 37;
    interaction.angleSourceZ += 250;
    renderFrame();
    frames.push_back(capture());
    interaction.selected = 5;
    interaction.dragging = 1;
    interaction.pressX = interaction.pressY = 300;
    interaction.currentX = 341;
    interaction.currentY = 277;
    renderFrame();
    frames.push_back(capture());
    interaction.dragging = 0;
    interaction.selected = kNoSelection;
    // Lit and position colours swap; sample points stay.
    if (interaction.mode == DisplayMode::kLit)
        interaction.mode = DisplayMode::kPositionColours;
    else if (interaction.mode == DisplayMode::kPositionColours)
        interaction.mode = DisplayMode::kLit;
    interaction.angleSourceZ -= 250;
    renderFrame();
    frames.push_back(capture());
    useWorkerThreads(1);
    return frames;
}

// A net of the given shape as a model of eight patches on the same 16 points, each patch
// a little deeper than the one before: enough patches to be drawn in bands.
void placeNet(float left, float top, float across, float down, float bulge) {
    built.patchCount = 8;
    built.pointCount = 8 * kPointCount;
    for (int32_t p = 0; p < 8; ++p)
        for (int k = 0; k < kPointCount; ++k) {
            const int row = k / 4, column = k % 4;
            const bool inner = (row == 1 || row == 2) && (column == 1 || column == 2);
            built.points[p * kPointCount + k] = ControlPoint{left + across * static_cast<float>(column),
                                                             top + down * static_cast<float>(row),
                                                             (inner ? bulge : 0.0f) + 3.0f * static_cast<float>(p)};
            built.patchPoints[p][k] = p * kPointCount + k;
        }
    installModel(built);
}

void installGrid(int32_t across, int32_t down, float width, float height, bool mirrored) {
    buildGridModel(built, across, down, width, height, mirrored);
    installModel(built);
}

TEST(ThreadCount, EveryFrameIsTheSameBytesForAnyNumberOfThreads) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"the built-in net, points", [] {}},
        {"the built-in net, filled", [] { interaction.mode = DisplayMode::kPositionColours; }},
        {"the built-in net, lit", [] { interaction.mode = DisplayMode::kLit; }},
        {"32 patches, filled", [] { interaction.mode = DisplayMode::kPositionColours, installGrid(8, 4, 320, 320, false); }},
        {"32 mirrored patches, lit", [] { interaction.mode = DisplayMode::kLit, installGrid(8, 4, 320, 320, true); }},
        {"32 patches, zebra", [] { interaction.mode = DisplayMode::kZebra, installGrid(8, 4, 320, 320, false); }},
        {"32 patches, mean curvature", [] { interaction.mode = DisplayMode::kMeanCurvature, installGrid(8, 4, 320, 320, true); }},
        {"32 patches, draft", [] { interaction.mode = DisplayMode::kDraft, installGrid(8, 4, 320, 320, false); }},
        {"1,024 patches, filled", [] { interaction.mode = DisplayMode::kPositionColours, installGrid(32, 32, 330, 330, false); }},
        {"a net over most of the image", [] { interaction.mode = DisplayMode::kPositionColours, placeNet(-155, -155, 103, 103, -60); }},
        {"a net 30,000 rows tall", [] { interaction.mode = DisplayMode::kPositionColours, placeNet(-400, -5000, 300, 3333, 40); }},
        {"a net past the top and left", [] { interaction.mode = DisplayMode::kPositionColours, placeNet(-700, -650, 180, 140, 90); }},
    };
    for (const Case& c : cases) {
        const std::vector<FrameBytes> one = session(1, c.setUp);
        for (const int32_t threads : {2, 3, 8}) {
            const std::vector<FrameBytes> many = session(threads, c.setUp);
            for (size_t f = 0; f < one.size(); ++f) {
                EXPECT_TRUE(many[f].pixels == one[f].pixels) << c.name << ", " << threads << " threads, frame " << f;
                EXPECT_TRUE(many[f].depths == one[f].depths) << c.name << ", " << threads << " threads, frame " << f;
                EXPECT_TRUE(many[f].drawn == one[f].drawn) << c.name << ", " << threads << " threads, frame " << f;
            }
        }
    }
}

}  // namespace
