// The seams on screen and kept while editing, through the frame pipeline and the
// dispatcher: the overlay over every mode in its continuity's colours and nothing of it
// while hidden; drags with tangents kept leave every tangent seam tangent, move each
// point once and are one step to undo.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <random>
#include <set>
#include <vector>

#include "app/model_seams.h"
#include "app/net_document.h"
#include "app/title_report.h"
#include "app/shell.h"
#include "raster/seam_overlay.h"
#include "scene/undo_history.h"
#include "seam_drags.h"
#include "seam_fixtures.h"
#include "test_support.h"

namespace {

Model grid;
bool controlHeld = false;

bool keyHeld(uint32_t key) { return key == kVkControl && controlHeld; }
Shell keyShell() {
    Shell s{};
    s.keyHeld = keyHeld;
    return s;
}
const Shell kKeyShell = keyShell();

// Ctrl and a key, after the frame the loop would draw before it.
void control(uint32_t key) {
    renderFrame();
    installShell(&kKeyShell);
    controlHeld = true;
    dispatchEvent(nullptr, kWmKeyDown, key, 0);
    controlHeld = false;
    installShell(nullptr);
}

std::vector<uint8_t> frameBytes() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(frameImage.pixels);
    return std::vector<uint8_t>(bytes, bytes + sizeof frameImage.pixels);
}

int32_t pixelsOf(uint32_t value) {
    int32_t n = 0;
    for (uint32_t p : frameImage.pixels) n += p == value;
    return n;
}

struct SeamsTest : ::testing::Test {
    void SetUp() override {
        resetEverything();
        buildSmoothGridModel(grid, 3, 3);
        ASSERT_TRUE(installModel(grid));
    }
    void TearDown() override { resetEverything(); }
};

TEST_F(SeamsTest, TheOverlayShowsEachSeamOverEveryModeAndNothingWhenHidden) {
    for (DisplayMode mode : {DisplayMode::kSamplePoints, DisplayMode::kPositionColours, DisplayMode::kLit}) {
        interaction.mode = mode;
        interaction.seamsShown = 0;
        renderFrame();
        const std::vector<uint8_t> hidden = frameBytes();
        EXPECT_EQ(pixelsOf(kSeamPixel[static_cast<int32_t>(Continuity::G2)]), 0);
        interaction.seamsShown = 1;
        renderFrame();
        // The smooth grid's 12 seams are all C1, most of one curvature too.
        const int32_t tangent = pixelsOf(kSeamPixel[static_cast<int32_t>(Continuity::G1)]) +
                                pixelsOf(kSeamPixel[static_cast<int32_t>(Continuity::G2)]);
        EXPECT_GT(tangent, 12 * 30) << static_cast<int>(mode);
        EXPECT_EQ(pixelsOf(kSeamPixel[static_cast<int32_t>(Continuity::G0)]), 0);
        interaction.seamsShown = 0;
        renderFrame();
        EXPECT_TRUE(frameBytes() == hidden);
    }
    const ModelSeams& seams = currentModelSeams();
    EXPECT_EQ(seams.shared.count, 12);
    EXPECT_EQ(seams.counts[static_cast<int32_t>(Continuity::G1)] + seams.counts[static_cast<int32_t>(Continuity::G2)], 12);
}

// A neighbour across a seam, dragged while the seams are shown: the seam turns red as the
// drag goes, before the drop; with tangents kept it stays tangent.
TEST_F(SeamsTest, TheOverlayShowsADragBreakOrKeepASeamBeforeTheDrop) {
    const int32_t neighbour = 1 * 10 + 2;  // lattice (row 1, column 2), beside the seam at column 3
    for (const uint8_t keep : {0, 1}) {
        resetEverything();
        ASSERT_TRUE(installModel(grid));
        interaction.seamsShown = 1;
        interaction.keepTangents = keep;
        renderFrame();
        int32_t column = -1, row = -1;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -3; dx <= 2; ++dx) {
                const int32_t c = screenColumn(modelView.points[neighbour].x) + dx;
                const int32_t r = screenRow(modelView.points[neighbour].y) + dy;
                if (pickedPoint(c, r) == neighbour) column = c, row = r;
            }
        ASSERT_GE(column, 0);
        sendAfterFrame(kWmLButtonDown, column, row);
        sendAfterFrame(kWmMouseMove, column - 4, row + 25);
        renderFrame();
        EXPECT_EQ(pixelsOf(kSeamPixel[static_cast<int32_t>(Continuity::G0)]) > 0, keep == 0) << static_cast<int>(keep);
        EXPECT_EQ(currentModelSeams().counts[static_cast<int32_t>(Continuity::G0)], 0);  // nothing dropped yet
        sendAfterFrame(kWmLButtonUp, column - 4, row + 25);
    }
}

TEST_F(SeamsTest, ABrokenSeamTurnsRedAfterTheDrop) {
    interaction.seamsShown = 1;
    interaction.mode = DisplayMode::kPositionColours;
    std::mt19937 random(3);
    int32_t tries = 0;
    while (currentModelSeams().counts[static_cast<int32_t>(Continuity::G0)] == 0 && tries++ < 20) dragSomePoint(random, 40, -30);
    renderFrame();
    EXPECT_GT(pixelsOf(kSeamPixel[static_cast<int32_t>(Continuity::G0)]), 0);
}

TEST_F(SeamsTest, RandomDragsWithTangentsKeptLeaveEveryTangentSeamTangent) {
    interaction.keepTangents = 1;
    EXPECT_EQ(brokenByRandomDrags(26, 40, 60), 0);
    // The same drags with tangents left alone break some: the check can fail.
    resetEverything();
    ASSERT_TRUE(installModel(grid));
    EXPECT_GT(brokenByRandomDrags(26, 40, 60), 0);
}

TEST_F(SeamsTest, ADragWithTangentsKeptIsOneStepToUndoAndMovesEachPointOnce) {
    interaction.keepTangents = 1;
    renderFrame();
    const std::vector<uint8_t> start = frameBytes();
    std::vector<ControlPoint> points(model.points, model.points + model.pointCount);
    // The corner of four patches in the middle of the 10 x 10 lattice: lattice (3, 3).
    const int32_t corner = 3 * 10 + 3;
    renderFrame();
    int32_t column = -1, row = -1;  // a pixel of its marker that the surface leaves visible
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -3; dx <= 2; ++dx) {
            const int32_t c = screenColumn(modelView.points[corner].x) + dx, r = screenRow(modelView.points[corner].y) + dy;
            if (pickedPoint(c, r) == corner) column = c, row = r;
        }
    ASSERT_GE(column, 0);
    sendAfterFrame(kWmLButtonDown, column, row);
    sendAfterFrame(kWmMouseMove, column + 9, row - 14);
    renderFrame();
    // The preview already shows the followers where the drop puts them.
    std::vector<ControlPoint> previewed(modelView.points, modelView.points + model.pointCount);
    sendAfterFrame(kWmLButtonUp, column + 9, row - 14);
    std::set<int32_t> moved;
    for (int32_t n = 0; n < model.pointCount; ++n)
        if (std::memcmp(&points[static_cast<size_t>(n)], &model.points[n], sizeof(ControlPoint)) != 0) moved.insert(n);
    EXPECT_EQ(moved.size(), 9u);  // the corner and its eight neighbours, each once
    EXPECT_EQ(undoHistory.held, 9);
    renderFrame();
    for (int32_t n : moved) {
        if (n == corner) continue;
        EXPECT_EQ(std::memcmp(&previewed[static_cast<size_t>(n)], &modelView.points[n], sizeof(ControlPoint)), 0) << n;
    }
    const std::vector<uint8_t> dropped = frameBytes();

    control(kVkZ);
    renderFrame();
    EXPECT_TRUE(frameBytes() == start);  // one undo takes the whole drop back
    EXPECT_EQ(undoHistory.done, 0);
    control(kVkY);
    renderFrame();
    EXPECT_TRUE(frameBytes() == dropped);
    EXPECT_EQ(undoHistory.done, 9);
}

TEST_F(SeamsTest, TheTitleCountsTheSeamsWhileShownAndSaysWhenTangentsAreKept) {
    EXPECT_STREQ(netTitleNow(), netTitleText());  // neither: as ever
    interaction.seamsShown = 1;
    const ModelSeams& seams = currentModelSeams();
    char expected[96];
    std::snprintf(expected, sizeof expected, "seams: 0 G0, %d G1, %d G2", seams.counts[2], seams.counts[3]);
    EXPECT_STREQ(netTitleNow(), expected);
    interaction.keepTangents = 1;
    EXPECT_STREQ(netTitleNow(), (std::string(expected) + " - tangents kept").c_str());
    interaction.seamsShown = 0;
    EXPECT_STREQ(netTitleNow(), "tangents kept");
}

}  // namespace
