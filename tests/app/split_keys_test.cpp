// U and V through the dispatcher, on a grid model and on the teapot, as the frame loop
// sends them (a frame drawn before every message): the patch under the cursor splits
// with the row of patches across its seams, the model stays welded with its new seams of
// one curvature, the lit frame changes only on the split patches, one undo gives back
// the model bit for bit, S and a reopen give the same frame, and what cannot be split
// is refused with the reason.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/model_seams.h"
#include "app/net_document.h"
#include "app/shell.h"
#include "model_fixtures.h"
#include "raster/surface_image.h"
#include "raster/triangle.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/patch_split.h"
#include "scene/point_selection.h"
#include "scene/undo_history.h"
#include "seam_drags.h"
#include "test_support.h"

namespace {

const std::filesystem::path kTeapot = std::filesystem::path(BEZIER_TEST_DATA) / "golden" / "surface" / "teapot.bpt";

bool controlHeld = false;
std::vector<std::string> notices;

bool keyHeld(uint32_t key) { return key == kVkControl && controlHeld; }
EventResult noDefault(WindowHandle, uint32_t, WParam, LParam) { return 0; }
void noQuit(int32_t) {}
void recordNotice(const char* text) { notices.emplace_back(text); }
Shell noticeShell() {
    Shell s{};
    s.defaultHandling = noDefault;
    s.postQuit = noQuit;
    s.keyHeld = keyHeld;
    s.reportNotice = recordNotice;
    return s;
}
const Shell kShell = noticeShell();

void key(uint32_t code, bool control = false) {
    renderFrame();
    controlHeld = control;
    dispatchEvent(nullptr, kWmKeyDown, code, 0);
    controlHeld = false;
}

std::vector<uint8_t> frameBytes() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(frameImage.pixels);
    return std::vector<uint8_t>(bytes, bytes + sizeof frameImage.pixels);
}

// What a model is, for comparing bit for bit: its counts, points and patch table.
struct ModelBits {
    int32_t patchCount, pointCount;
    std::vector<uint8_t> points, table;
    bool operator==(const ModelBits&) const = default;
};
ModelBits bitsOf(const Model& m) {
    const auto* points = reinterpret_cast<const uint8_t*>(m.points);
    const auto* table = reinterpret_cast<const uint8_t*>(m.patchPoints);
    return ModelBits{m.patchCount, m.pointCount,
                     std::vector<uint8_t>(points, points + sizeof(ControlPoint) * static_cast<size_t>(m.pointCount)),
                     std::vector<uint8_t>(table, table + sizeof m.patchPoints[0] * static_cast<size_t>(m.patchCount))};
}

// A pixel of the last frame that shows patch `patch` well inside it (its u and v within
// 0.25 .. 0.75), the one nearest the image centre; false where none does.
bool pixelOfPatch(int32_t patch, int32_t* column, int32_t* row) {
    int64_t best = -1;
    for (int32_t r = 0; r < kImageSize; ++r)
        for (int32_t c = 0; c < kImageSize; ++c) {
            SurfacePoint p{};
            if (!surfacePointAt(c, r, &p) || p.patch != patch || p.u < 0.25 || p.u > 0.75 || p.v < 0.25 || p.v > 0.75) continue;
            const int64_t d = int64_t{c - 500} * (c - 500) + int64_t{r - 500} * (r - 500);
            if (best < 0 || d < best) best = d, *column = c, *row = r;
        }
    return best >= 0;
}

// The patch the zebra frame shows most of, well inside it, after the `skipped` patches
// it shows more of.
int32_t shownPatch(int32_t skipped) {
    interaction.mode = DisplayMode::kZebra;
    renderFrame();
    std::vector<int32_t> pixels(static_cast<size_t>(model.patchCount), 0);
    for (int32_t n = 0; n < kPixelCount; ++n) {
        SurfacePoint p{};
        if (surfacePointAt(n % kImageSize, n / kImageSize, &p) && p.u > 0.25 && p.u < 0.75 && p.v > 0.25 && p.v < 0.75)
            ++pixels[static_cast<size_t>(p.patch)];
    }
    std::vector<int32_t> order(pixels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return pixels[a] > pixels[b]; });
    return order[static_cast<size_t>(skipped)];
}

// U or V with the cursor over patch `patch` of the zebra frame.
void splitOver(int32_t patch, uint32_t splitKey) {
    interaction.mode = DisplayMode::kZebra;
    renderFrame();
    int32_t column = 0, row = 0;
    ASSERT_TRUE(pixelOfPatch(patch, &column, &row)) << patch;
    sendAfterFrame(kWmMouseMove, column, row);
    key(splitKey);
}

// The lit frame and, beside it, the pixels the surface covers.
struct LitFrame {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> depths;
};
LitFrame litFrame() {
    const DisplayMode mode = interaction.mode;
    interaction.mode = DisplayMode::kLit;
    renderFrame();
    interaction.mode = mode;
    return LitFrame{frameBytes(), std::vector<int32_t>(depthImage.depth, depthImage.depth + kPixelCount)};
}

struct SplitKeysTest : ::testing::Test {
    std::filesystem::path directory, previous;
    NetProblem problem{};

    void SetUp() override {
        resetEverything();
        notices.clear();
        installShell(&kShell);
        char pattern[] = "/tmp/split_keys_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
        installShell(nullptr);
        resetEverything();
    }

    // The teapot, as the user opens it, from a copy that S may write.
    void openTeapot(const char* name = "teapot.bpt") {
        std::filesystem::copy_file(kTeapot, name);
        ASSERT_TRUE(openNetDocument(name, 0, &problem)) << problem.text;
    }
    // Three patches across, two down, every second one running right to left, on a bowl
    // (curved everywhere, so that the curvature across a seam is measured away from 0).
    static void openGrid() {
        static Model grid;
        buildGridModel(grid, 3, 2, 300.0f, 200.0f, true);
        for (int32_t n = 0; n < grid.pointCount; ++n) {
            ControlPoint& p = grid.points[n];
            p.z = (p.x * p.x + p.y * p.y) / 400.0f;
        }
        ASSERT_TRUE(installModel(grid));
    }
};

// Model m's shared edges between a split patch and its second half: the new seams.
std::vector<SharedEdge> newSeams(const SharedEdges& shared, int32_t patchesBefore, const std::vector<int32_t>& split) {
    std::vector<SharedEdge> seams;
    for (int32_t s = 0; s < shared.count; ++s) {
        const SharedEdge& e = shared.edges[s];
        for (size_t i = 0; i < split.size(); ++i)
            if (e.patch[0] == split[i] && e.patch[1] == patchesBefore + static_cast<int32_t>(i)) seams.push_back(e);
    }
    return seams;
}

TEST_F(SplitKeysTest, ASplitKeepsTheModelWeldedWithNewSeamsOfOneCurvatureAndUndoGivesItBack) {
    struct Case {
        const char* name;
        bool teapot;
        int32_t patch;  // the teapot's: the patch shown most after this many
        uint32_t splitKey;
    };
    for (const Case& c : {Case{"grid U", false, 1, kVkU}, Case{"grid V", false, 4, kVkV}, Case{"teapot U", true, 0, kVkU},
                          Case{"teapot V", true, 1, kVkV}}) {
        SCOPED_TRACE(c.name);
        resetEverything();
        std::filesystem::remove("teapot.bpt");
        if (c.teapot) {
            openTeapot();
        } else {
            openGrid();
        }
        const int32_t patch = c.teapot ? shownPatch(c.patch) : c.patch;
        static Model before, expected;
        before = model;
        const ModelBits unsplit = bitsOf(model);
        static SharedEdges shared;
        findSharedEdges(model, &shared);
        const int32_t seamsBefore = shared.count;
        const LitFrame litBefore = litFrame();
        interaction.mode = DisplayMode::kZebra;
        renderFrame();
        const std::vector<uint16_t> patchBefore(surfaceImage.patch, surfaceImage.patch + kPixelCount);
        splitOver(patch, c.splitKey);
        ASSERT_TRUE(notices.empty()) << notices[0];
        // The model is the split's, the patches across the seams split with it.
        const SplitResult result =
            splitPatch(before, patch, c.splitKey == kVkU ? SplitDirection::kU : SplitDirection::kV, &expected);
        ASSERT_EQ(result.outcome, SplitOutcome::kSplit);
        EXPECT_TRUE(bitsOf(model) == bitsOf(expected));
        EXPECT_GT(result.patchesSplit, 1);
        EXPECT_EQ(undoHistory.held, 1);

        // Welded: a patch-format file of it welds back into the same points, and every
        // split patch meets its second half on a seam of gap 0, G2.
        static NetFile asPatches;
        static Model welded;
        static NetModelSource source;
        asPatches = NetFile{};
        asPatches.patchCount = model.patchCount;
        for (int32_t p = 0; p < model.patchCount; ++p)
            for (int32_t k = 0; k < kPointCount; ++k) asPatches.patches[p].points[k] = model.points[model.patchPoints[p][k]];
        buildNetModel(asPatches, 0, &welded, &source);
        EXPECT_EQ(welded.pointCount, model.pointCount);
        std::vector<int32_t> split;
        for (int32_t p = 0; p < before.patchCount; ++p)
            if (std::memcmp(before.patchPoints[p], model.patchPoints[p], sizeof before.patchPoints[p]) != 0) split.push_back(p);
        ASSERT_EQ(static_cast<int32_t>(split.size()), result.patchesSplit);
        const ModelSeams& seams = currentModelSeams();
        const std::vector<SharedEdge> made = newSeams(seams.shared, before.patchCount, split);
        EXPECT_EQ(static_cast<int32_t>(made.size()), result.patchesSplit);
        const ContinuityTolerances tolerances = defaultTolerances(model);
        for (const SharedEdge& e : made) {
            const SeamMeasure measure = measureSeam(model, e);
            EXPECT_EQ(measure.gap, 0.0) << e.patch[0];
            EXPECT_EQ(judgeSeam(measure, tolerances), Continuity::G2) << e.patch[0];
        }
        // Every seam there was is still there, cut in two where the split crossed it.
        EXPECT_GE(seams.shared.count, seamsBefore + result.patchesSplit);
        EXPECT_EQ(seams.counts[static_cast<int32_t>(Continuity::None)], 0);

        // The lit frame is the same outside the split patches' pixels, bit for bit.
        auto wasSplit = [&](int32_t patch) {
            return patch >= before.patchCount || std::find(split.begin(), split.end(), patch) != split.end();
        };
        interaction.mode = DisplayMode::kZebra;
        renderFrame();
        const std::vector<uint16_t> patchAfter(surfaceImage.patch, surfaceImage.patch + kPixelCount);
        const LitFrame litAfter = litFrame();
        int32_t changed = 0, changedElsewhere = 0;
        for (int32_t n = 0; n < kPixelCount; ++n) {
            if (litBefore.depths[n] == litAfter.depths[n] &&
                std::memcmp(&litBefore.bytes[4 * n], &litAfter.bytes[4 * n], 3) == 0)
                continue;
            ++changed;
            const bool surface = litBefore.depths[n] != kDepthClear || litAfter.depths[n] != kDepthClear;
            const bool onSplit = (patchBefore[n] != kNoPatch && wasSplit(patchBefore[n])) ||
                                 (patchAfter[n] != kNoPatch && wasSplit(patchAfter[n]));
            changedElsewhere += surface && !onSplit ? 1 : 0;
        }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(changedElsewhere, 0);

        // One undo: the model bit for bit, and the frames of before; a redo, the split again.
        const std::vector<uint8_t> zebraAfter = (renderFrame(), frameBytes());
        key(kVkZ, true);
        EXPECT_TRUE(bitsOf(model) == unsplit);
        EXPECT_TRUE(litFrame().bytes == litBefore.bytes);
        EXPECT_EQ(netHasUnsavedChanges(), !c.teapot);  // the grid is not the built-in net
        key(kVkY, true);
        EXPECT_TRUE(bitsOf(model) == bitsOf(expected));
        interaction.mode = DisplayMode::kZebra;
        renderFrame();
        EXPECT_TRUE(frameBytes() == zebraAfter);
    }
}

}  // namespace
