// A frame that draws again only the rows (and in filled mode the columns) a drag changed
// is the frame drawn whole, byte for byte (frame, depth and pick images), drag step after
// drag step: small and large moves, of points in the middle and at the image's edges,
// onto the edges and far past them, to where the surface's corners no longer fit 16 bits
// or its edges' steps wrap, in every mode, on one thread and on three.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/frame_pipeline.h"
#include "files/worker_threads.h"
#include "model_fixtures.h"
#include "raster/changed_rows.h"
#include "test_support.h"

namespace {

Model built;

struct Frame {
    std::vector<uint32_t> pixels;
    std::vector<int32_t> depths;
    std::vector<uint16_t> picks;  // where the frame shows a marker
};

Frame capture(bool filled) {
    Frame f;
    f.pixels.assign(frameImage.pixels, frameImage.pixels + kPixelCount);
    if (filled) f.depths.assign(depthImage.depth, depthImage.depth + kPixelCount);
    for (int32_t n = 0; n < kPixelCount; ++n)
        f.picks.push_back(frameImage.pixels[n] >> 24 == kNoPick ? 0 : pickImage.point[n]);
    return f;
}

// Rows the last frame kept, as the shells are told.
int32_t keptRows() {
    const RowSpan* spans = changedRowSpans();
    int32_t kept = 0;
    for (int32_t r = 0; r < kImageSize; ++r) kept += spans[r].left >= spans[r].right;
    return kept;
}

// Whether the last frame drew only part of the image's columns, as the shells are told:
// none of its changed rows is half the image wide.
bool keptColumns() {
    const RowSpan* spans = changedRowSpans();
    for (int32_t r = 0; r < kImageSize; ++r)
        if (spans[r].right - spans[r].left > kImageSize / 2) return false;
    return true;
}

TEST(RedrawnRows, ADragFrameIsTheFrameDrawnWhole) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int32_t point;
        bool columns;  // some drag frames draw only part of the columns
    };
    auto grid = [](DisplayMode mode, bool mirrored) {
        interaction.mode = mode;
        buildGridModel(built, 8, 4, 320, 320, mirrored);
        installModel(built);
    };
    const Case cases[] = {
        {"the built-in net, points", [] {}, 5, false},
        {"the built-in net, filled", [] { interaction.mode = DisplayMode::kPositionColours; }, 12, false},
        {"the built-in net, lit", [] { interaction.mode = DisplayMode::kLit; }, 0, false},
        {"32 patches, points", [&] { grid(DisplayMode::kSamplePoints, false); }, 12 * 25 / 2, false},
        {"32 patches, filled", [&] { grid(DisplayMode::kPositionColours, false); }, 3 * 25 + 12, true},
        {"32 mirrored patches, lit", [&] { grid(DisplayMode::kLit, true); }, 3 * 25 + 3, true},
        // At the image's left and right edges (lit: moving the lattice's edge moves the
        // colour box of position colours, and every pixel with it).
        {"32 patches, lit, first corner", [&] { grid(DisplayMode::kLit, false); }, 0, true},
        {"32 mirrored patches, lit, right edge", [&] { grid(DisplayMode::kLit, true); }, 6 * 25 + 24, true},
        {"1,024 patches, filled",
         [] { interaction.mode = DisplayMode::kPositionColours, buildGridModel(built, 32, 32, 320, 320), installModel(built); },
         48 * 97 + 48, true},
    };
    // Cursor offsets from the press, one drag step each.
    const int32_t steps[][2] = {{1, 0}, {0, 1}, {1, 1}, {-7, 3}, {60, -40}, {61, -40}, {700, 0}, {-1500, 0},
                                {0, 20000}, {0, 20001}, {40000, -40000}, {2, 2}, {3, 2}, {-30, 0}, {30, 4},
                                {32000, 0}, {-32500, 0}, {-33200, 0}, {0, -33000}, {-5, -2}};
    for (const int32_t threads : {1, 3}) {
        for (const Case& c : cases) {
            resetEverything();
            useWorkerThreads(threads);
            c.setUp();
            interaction.angleSourceX = 40;
            interaction.angleSourceZ = 300;
            renderFrame();
            interaction.selected = c.point;
            renderFrame();
            interaction.dragging = 1;
            interaction.pressX = interaction.pressY = 400;
            int32_t partial = 0, inColumns = 0;
            for (const auto& step : steps) {
                interaction.currentX = 400 + step[0];
                interaction.currentY = 400 + step[1];
                renderFrame();
                partial += keptRows() > 0;
                inColumns += keptRows() > 0 && keptColumns();
                const Frame drawn = capture(interaction.mode != DisplayMode::kSamplePoints);
                markImagesDirtied();
                renderFrame();
                const Frame whole = capture(interaction.mode != DisplayMode::kSamplePoints);
                ASSERT_TRUE(drawn.pixels == whole.pixels) << c.name << ", " << threads << " threads, step " << step[0] << "," << step[1];
                ASSERT_TRUE(drawn.depths == whole.depths) << c.name << ", " << threads << " threads, step " << step[0] << "," << step[1];
                ASSERT_TRUE(drawn.picks == whole.picks) << c.name << ", " << threads << " threads, step " << step[0] << "," << step[1];
                // Again from the whole frame, so that every step is also drawn in part.
                interaction.currentX += 1;
                renderFrame();
                const Frame again = capture(interaction.mode != DisplayMode::kSamplePoints);
                markImagesDirtied();
                renderFrame();
                ASSERT_TRUE(again.pixels == capture(interaction.mode != DisplayMode::kSamplePoints).pixels) << c.name << ", after step " << step[0];
            }
            EXPECT_GT(partial, 3) << c.name << ": the drag frames were drawn whole";
            if (c.columns) {
                EXPECT_GT(inColumns, 3) << c.name << ": the drag frames were drawn in whole rows";
            }
            useWorkerThreads(1);
        }
    }
}

}  // namespace
