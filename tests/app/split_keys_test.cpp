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
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/model_seams.h"
#include "app/net_document.h"
#include "app/recovery_file.h"
#include "app/shell.h"
#include "model_fixtures.h"
#include "raster/surface_image.h"
#include "raster/triangle.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/patch_split.h"
#include "scene/point_selection.h"
#include "scene/undo_history.h"
#include "scene/view_transform.h"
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
    // The bowl grid below as an index-format file, vertex n its point n, opened.
    void openGridIndexFile(const char* name) {
        openGrid();
        static NetFile file;
        file = NetFile{};
        file.format = NetFormat::Indexed;
        file.numberBase = 1;
        file.patchCount = model.patchCount;
        file.vertexCount = model.pointCount;
        std::memcpy(file.vertices, model.points, sizeof(ControlPoint) * static_cast<size_t>(model.pointCount));
        std::memcpy(file.patchVertices, model.patchPoints, sizeof model.patchPoints[0] * static_cast<size_t>(model.patchCount));
        static char text[kMaxNetFileText];
        std::ofstream(name, std::ios::binary) << std::string(text, formatNetFile(file, text, sizeof text));
        resetEverything();
        ASSERT_TRUE(openNetDocument(name, 0, &problem)) << problem.text;
    }
    // The grid as an index-format file, or the teapot in the patch format: the file's name.
    const char* openInFormat(bool indexed) {
        const char* const name = indexed ? "grid.bpt" : "teapot.bpt";
        std::filesystem::remove(name);
        if (indexed) {
            openGridIndexFile(name);
        } else {
            openTeapot();
        }
        return name;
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
        addChosen(3);  // a number the split may give to a point it makes
        interaction.mode = DisplayMode::kZebra;
        renderFrame();
        const std::vector<uint16_t> patchBefore(surfaceImage.patch, surfaceImage.patch + kPixelCount);
        splitOver(patch, c.splitKey);
        ASSERT_TRUE(notices.empty()) << notices[0];
        EXPECT_EQ(pointSelection.count, 0);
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

// The frame's colours, without the pick byte: a file read in again numbers its points
// in the order its patches first use them, and the pick byte is the point's number.
std::vector<uint8_t> frameColours() {
    std::vector<uint8_t> colours = frameBytes();
    for (size_t n = 3; n < colours.size(); n += 4) colours[n] = 0;
    return colours;
}

// Every patch's 16 points, by patch: the model as a file holds it.
std::vector<uint8_t> patchPointBits() {
    std::vector<uint8_t> bits;
    for (int32_t p = 0; p < model.patchCount; ++p)
        for (const int32_t n : model.patchPoints[p]) {
            const auto* b = reinterpret_cast<const uint8_t*>(&model.points[n]);
            bits.insert(bits.end(), b, b + sizeof(ControlPoint));
        }
    return bits;
}

std::string fileText(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    std::string text;
    char buffer[4096];
    for (size_t got; f && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
    if (f) std::fclose(f);
    return text;
}

TEST_F(SplitKeysTest, SAndAReopenGiveTheSameFrameInEitherFormatAndAnUndoneSplitSavesTheModelBefore) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "index format" : "patch format");
        resetEverything();
        const char* const name = openInFormat(indexed);
        const std::string original = fileText(name);
        const int32_t pointsBefore = model.pointCount;
        const ViewPlacement view = viewPlacement;
        renderFrame();
        const std::vector<uint8_t> unsplitFrame = frameColours();
        splitOver(shownPatch(0), kVkU);
        ASSERT_TRUE(notices.empty()) << notices[0];
        EXPECT_TRUE(netHasUnsavedChanges());
        renderFrame();
        const std::vector<uint8_t> splitFrame = frameColours();
        const std::vector<uint8_t> splitPoints = patchPointBits();
        const int32_t patches = model.patchCount, points = model.pointCount;
        key(kVkS);
        EXPECT_FALSE(netHasUnsavedChanges());

        static NetFile saved;
        char reason[4352];
        ASSERT_TRUE(readNetFile(name, &saved, reason, sizeof reason)) << reason;
        EXPECT_EQ(saved.patchCount, patches);
        if (indexed) {
            // The split's new points in the vertices its inner points left, and after the table's.
            EXPECT_EQ(saved.vertexCount, points);
            EXPECT_EQ(saved.numberBase, 1);
            EXPECT_GT(points, pointsBefore);
        }

        // Opened again, in the same view: the same frame, and the patches' points bit for bit.
        const FrameInteraction shown = interaction;
        resetEverything();
        ASSERT_TRUE(openNetDocument(name, 0, &problem)) << problem.text;
        static_cast<FrameInteraction&>(interaction) = shown;
        viewPlacement = view;
        EXPECT_EQ(model.patchCount, patches);
        EXPECT_TRUE(patchPointBits() == splitPoints);
        renderFrame();
        EXPECT_TRUE(frameColours() == splitFrame);

        // A split undone after the save saves the model from before it: its patches, the
        // frame of before once opened again.
        std::filesystem::remove(name);
        std::ofstream(name, std::ios::binary) << original;
        resetEverything();
        ASSERT_TRUE(openNetDocument(name, 0, &problem)) << problem.text;
        const int32_t unsplitPatches = model.patchCount;
        splitOver(shownPatch(0), kVkU);
        key(kVkS);
        key(kVkZ, true);
        EXPECT_TRUE(netHasUnsavedChanges());
        key(kVkS);
        EXPECT_FALSE(netHasUnsavedChanges());
        ASSERT_TRUE(readNetFile(name, &saved, reason, sizeof reason)) << reason;
        EXPECT_EQ(saved.patchCount, unsplitPatches);
        resetEverything();
        ASSERT_TRUE(openNetDocument(name, 0, &problem)) << problem.text;
        viewPlacement = view;
        renderFrame();
        EXPECT_TRUE(frameColours() == unsplitFrame);
        EXPECT_TRUE(notices.empty()) << notices[0];
    }
}

// A file saved after a split numbers its points afresh when read in; the numbering the
// split gave them comes back (the web page's reload does it, for the steps kept with it),
// and with it the same saves; a numbering that does not fit the file is refused.
TEST_F(SplitKeysTest, ASavedSplitReadInAgainTakesItsNumberingBackAndSavesAsBefore) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "index format" : "patch format");
        resetEverything();
        const char* const name = openInFormat(indexed);
        splitOver(shownPatch(0), kVkU);
        splitOver(shownPatch(1), kVkV);
        ASSERT_TRUE(notices.empty()) << notices[0];
        key(kVkS);
        const std::string saved = fileText(name);
        static Model split;
        copyModel(model, &split);
        const int32_t moved = split.patchPoints[0][5];
        auto moveAndSave = [&] {
            model.points[moved].z += 1.0f;
            noteNetChanged();
            key(kVkS);
            EXPECT_FALSE(netHasUnsavedChanges());
            return fileText(name);
        };
        const std::string continued = moveAndSave();

        std::ofstream(name, std::ios::binary | std::ios::trunc) << saved;
        resetEverything();
        ASSERT_TRUE(openNetDocument(name, 0, &problem)) << problem.text;
        static Model read;
        copyModel(model, &read);
        if (!indexed) {
            EXPECT_FALSE(sameModel(read, split));  // the teapot's poles weld otherwise
        }
        static int32_t table[kMaxPatches][kPointCount];
        const auto refused = [&](const char* what, int32_t patches, int32_t points, auto change) {
            std::memcpy(table, split.patchPoints, sizeof table);
            change();
            EXPECT_FALSE(renumberSavedModel(patches, points, table)) << what;
            EXPECT_TRUE(sameModel(savedNetModel(), read)) << what;
        };
        refused("another patch count", split.patchCount + 1, split.pointCount, [] {});
        refused("a number out of range", split.patchCount, split.pointCount, [&] { table[1][2] = split.pointCount; });
        refused("a number of no patch", split.patchCount, split.pointCount + 1, [] {});
        refused("one number for two points", split.patchCount, split.pointCount, [&] { table[0][1] = table[0][2]; });
        ASSERT_TRUE(renumberSavedModel(split.patchCount, split.pointCount, split.patchPoints));
        EXPECT_TRUE(sameModel(savedNetModel(), split));
        ASSERT_TRUE(installModel(split));
        noteNetChanged();
        EXPECT_FALSE(netHasUnsavedChanges());
        EXPECT_EQ(moveAndSave(), continued);
    }
}

// The recovery file of an unsaved split holds what S would save: it opens as the split model.
TEST_F(SplitKeysTest, TheRecoveryFileOfAnUnsavedSplitOpensAsTheSplitModel) {
    setenv("XDG_STATE_HOME", (directory / "state").c_str(), 1);
    openTeapot();
    splitOver(shownPatch(0), kVkV);
    const std::vector<uint8_t> split = patchPointBits();
    ASSERT_TRUE(keepUnsavedNet());
    unsetenv("XDG_STATE_HOME");
    const std::string kept = lastRecoveryFile();
    ASSERT_FALSE(kept.empty());
    resetEverything();
    ASSERT_TRUE(openNetDocument(kept.c_str(), 0, &problem)) << problem.text;
    EXPECT_TRUE(patchPointBits() == split);
}

TEST_F(SplitKeysTest, WhatCannotBeSplitIsRefusedWithTheReasonAndChangesNothing) {
    static Model separate;
    buildSeparatePatches(separate, kMaxPatches);
    std::ofstream("three.bpt") << "3\n" << [] {
        std::string patches;
        for (int p = 0; p < 3; ++p) {
            patches += "3 3\n";
            for (int k = 0; k < 16; ++k)
                patches += std::to_string(10 * p + k % 4) + " " + std::to_string(k / 4) + " " + std::to_string(k % 3) + "\n";
        }
        return patches;
    }();
    struct Case {
        const char* name;
        DisplayMode mode;
        int32_t pointer;  // 0: over patch 5 (or the only one); 1: off the surface; 2: never seen
        const char* expected;
    };
    const Case cases[] = {
        {"no surface mode", DisplayMode::kLit, 0,
         "nothing split: U splits the patch under the cursor in a surface mode (Z, I, K or D)"},
        {"off the surface", DisplayMode::kIsophotes, 1, "nothing split: no patch under the cursor"},
        {"no cursor yet", DisplayMode::kDraft, 2, "nothing split: no patch under the cursor"},
        {"past the patches", DisplayMode::kZebra, 0,
         "nothing split: the split would make 1025 patches (1 split across the seams), more than the 1024 a model may have"},
        {"a patch opened alone", DisplayMode::kMeanCurvature, 0, "nothing split: patch 2 was opened alone (--patch)"},
        {"a point held", DisplayMode::kZebra, 0, "nothing split: a point is held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEverything();
        notices.clear();
        if (std::strcmp(c.name, "past the patches") == 0) {
            ASSERT_TRUE(installModel(separate));
        }
        if (std::strcmp(c.name, "a patch opened alone") == 0) {
            ASSERT_TRUE(openNetDocument("three.bpt", 2, &problem));
        }
        interaction.mode = DisplayMode::kZebra;
        renderFrame();
        int32_t column = 2, row = 2;
        if (c.pointer == 0) {
            ASSERT_TRUE(pixelOfPatch(model.patchCount > 5 ? 5 : 0, &column, &row));
        }
        if (c.pointer != 2) sendAfterFrame(kWmMouseMove, column, row);
        if (std::strcmp(c.name, "a point held") == 0) {
            const int32_t k = 5;
            sendAfterFrame(kWmLButtonDown, screenColumn(modelView.points[k].x), screenRow(modelView.points[k].y));
            ASSERT_EQ(interaction.selected, k);
        }
        interaction.mode = c.mode;
        const ModelBits before = bitsOf(model);
        key(kVkU);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], c.expected);
        EXPECT_TRUE(bitsOf(model) == before);
        EXPECT_EQ(undoHistory.held, 0);
        dispatchEvent(nullptr, kWmLButtonUp, 0, 0);
    }
}

// Splits and drags, undone and redone in a random order: each step gives back its model
// bit for bit, and its frame byte for byte.
TEST_F(SplitKeysTest, UndoAndRedoWalkSplitsAndDragsInAnyOrder) {
    openGrid();
    std::mt19937 random(27);
    std::vector<ModelBits> models{bitsOf(model)};
    std::vector<std::vector<uint8_t>> frames;
    auto frameNow = [] {
        interaction.mode = DisplayMode::kZebra;
        renderFrame();
        return frameBytes();
    };
    frames.push_back(frameNow());
    for (int32_t step = 0; step < 6; ++step) {
        if (step % 3 == 0) {
            splitOver(shownPatch(step / 3), step % 2 == 0 ? kVkU : kVkV);
            ASSERT_TRUE(notices.empty()) << notices[0];
        } else {
            ASSERT_GE(dragSomePoint(random, 7, -5), 0);
        }
        if (bitsOf(model) == models.back()) continue;  // a drag that moved nothing
        models.push_back(bitsOf(model));
        frames.push_back(frameNow());
    }
    ASSERT_EQ(undoHistory.held, static_cast<int32_t>(models.size()) - 1);
    size_t at = models.size() - 1;
    for (int32_t n = 0; n < 60; ++n) {
        const bool undo = random() % 2 == 0;
        key(undo ? kVkZ : kVkY, true);
        if (undo && at > 0) --at;
        if (!undo && at + 1 < models.size()) ++at;
        ASSERT_TRUE(bitsOf(model) == models[at]) << n;
        EXPECT_TRUE(frameNow() == frames[at]) << n;
    }
}

}  // namespace
