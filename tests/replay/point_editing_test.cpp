// Placing points precisely, on real runs of the replay tool: the selection (Shift +
// click, the Shift box) and its drag, the axis lock, typed coordinates, the standard
// views and Home, and the split of a patch.
//
// The grid net below opens at the starting view: point k = 4 * row + column is model
// (30 column - 45, 30 row - 45, 30 row - 45), drawn at pixel (365 + 90 column,
// 365 + 90 row). In the front and the top view it is drawn at (365 + 90 column,
// 635 - 90 row). A press two pixels left of a marker's centre misses the surface sample
// that lies on it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "replay_runner.h"

namespace {

struct Point {
    float x, y, z;
};

std::string gridNet() {
    std::string net = "1\n3 3\n";
    for (int k = 0; k < 16; ++k) {
        const int along = 30 * (k / 4) - 45;
        net += std::to_string(30 * (k % 4) - 45) + " " + std::to_string(along) + " " + std::to_string(along) + "\n";
    }
    return net;
}

// The points of a one-patch file, in order.
std::vector<Point> pointsOf(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<Point> points;
    for (Point p{}; in >> p.x >> p.y >> p.z;) points.push_back(p);
    return points;
}

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

std::string at(const char* command, int column, int row, const char* held = "") {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d %d%s%s", command, 363 + 90 * column, 365 + 90 * row, held[0] ? " " : "", held);
    return line;
}

struct PointEditing : ::testing::Test {
    ScratchDirectory directory;
    ReplayRun run;

    void replay(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        writeWholeFile(directory.path / "grid.bpt", gridNet());
        writeWholeFile(directory.path / "script.txt", text);
        run = runReplayTool({"--net", "grid.bpt", "script.txt", "out"}, directory.path);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    std::vector<Point> saved() { return pointsOf(readWholeFile(directory.path / "grid.bpt")); }
};

TEST_F(PointEditing, ShiftClicksChooseMarkersAndADragMovesExactlyThoseByOneVector) {
    replay({at("ldown", 1, 1, "shift"), at("lup", 1, 1, "shift"), at("ldown", 2, 1, "shift"), at("lup", 2, 1, "shift"),
            at("ldown", 3, 3, "shift"), at("lup", 3, 3, "shift"), at("ldown", 2, 2, "shift"), at("lup", 2, 2, "shift"),
            at("ldown", 2, 2, "shift"), at("lup", 2, 2, "shift"),  // in and out again
            at("ldown", 1, 2, "shift"), at("lup", 1, 2, "shift"), "shot chosen",
            at("ldown", 1, 2, "shift"), at("lup", 1, 2, "shift"),  // out again: three are left
            "shot three",
            at("ldown", 2, 1), "move 573 440", "lup 573 440", "key s"});  // 30 right, 15 up
    const std::vector<Point> before = pointsOf(gridNet());
    const std::vector<Point> after = saved();
    ASSERT_EQ(after.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const bool moved = k == 5 || k == 6 || k == 15;
        EXPECT_EQ(after[k].x, before[k].x + (moved ? 10.0f : 0.0f)) << k;
        EXPECT_EQ(after[k].y, before[k].y + (moved ? -5.0f : 0.0f)) << k;
        EXPECT_TRUE(sameBits(after[k].z, before[k].z)) << k;
    }
    // The chosen markers are amber, the others white.
    const Shot chosen = loadShot(directory, "chosen");
    const auto colour = [](const Shot& s, int column, int row) {
        return s.red(363 + 90 * column, 365 + 90 * row) << 16 | s.green(363 + 90 * column, 365 + 90 * row) << 8 |
               s.blue(363 + 90 * column, 365 + 90 * row);
    };
    EXPECT_EQ(colour(chosen, 1, 1), 0xFFC000);
    EXPECT_EQ(colour(chosen, 1, 2), 0xFFC000);
    EXPECT_EQ(colour(chosen, 2, 2), 0xFFFFFF);
    EXPECT_EQ(colour(loadShot(directory, "three"), 1, 2), 0xFFFFFF);
}

TEST_F(PointEditing, TheShiftBoxChoosesTheMarkersInsideItAndOneUndoGivesBackTheFile) {
    replay({"key s", "shot opened",
            "ldown 430 430 shift", "move 500 480", "move 570 580", "shot boxing", "lup 570 580 shift", "shot chosen",
            at("ldown", 2, 2), "move 573 575", "lup 573 575",  // 30 right, 30 down: 10 and 10 in the model
            "key s", "key ctrl+z", "shot undone"});
    const std::vector<Point> before = pointsOf(gridNet());
    const std::vector<Point> after = saved();
    ASSERT_EQ(after.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const bool inside = k == 5 || k == 6 || k == 9 || k == 10;
        EXPECT_EQ(after[k].x, before[k].x + (inside ? 10.0f : 0.0f)) << k;
        EXPECT_EQ(after[k].y, before[k].y + (inside ? 10.0f : 0.0f)) << k;
    }
    // The box's outline while it is drawn, nothing to pick on it.
    const Shot boxing = loadShot(directory, "boxing");
    for (const auto& [column, row] : {std::pair{430, 500}, std::pair{570, 500}, std::pair{500, 430}, std::pair{500, 580}}) {
        EXPECT_EQ(boxing.red(column, row), 0xFF);
        EXPECT_EQ(boxing.green(column, row), 0xC0);
        EXPECT_EQ(boxing.blue(column, row), 0x00);
        EXPECT_EQ(boxing.pick(column, row), 0xFF);
    }
    EXPECT_EQ(loadShot(directory, "undone").bytes, loadShot(directory, "chosen").bytes);
    EXPECT_NE(loadShot(directory, "chosen").bytes, loadShot(directory, "opened").bytes);  // amber markers
}

TEST_F(PointEditing, OneUndoOfAGroupDragGivesBackTheSavedFilesBytes) {
    replay({"key s", at("ldown", 0, 0, "shift"), at("lup", 0, 0, "shift"), at("ldown", 3, 0, "shift"),
            at("lup", 3, 0, "shift"), at("ldown", 0, 0), "move 300 300", "lup 300 300", "key s", "key ctrl+z", "key s"});
    std::string first;
    {
        ScratchDirectory other;
        writeWholeFile(other.path / "grid.bpt", gridNet());
        writeWholeFile(other.path / "s.txt", "key s\n");
        ASSERT_EQ(runReplayTool({"--net", "grid.bpt", "s.txt", "out"}, other.path).exitCode, 0);
        first = readWholeFile(other.path / "grid.bpt");
    }
    EXPECT_EQ(readWholeFile(directory.path / "grid.bpt"), first);
}

TEST_F(PointEditing, AnAxisLockKeepsTheOtherCoordinatesAndAnAxisSeenEndOnDoesNotMove) {
    // The top view: a free drag there would round z; locked to x it keeps y and z.
    replay({"key digit7", at("ldown", 1, 1), "key x", "move 513 500", "lup 513 500", "key s"});
    std::vector<Point> before = pointsOf(gridNet());
    std::vector<Point> after = saved();
    ASSERT_EQ(after.size(), 16u);
    // Drawn at column 1, row 1 of the picture's grid in the top view: point 9.
    EXPECT_EQ(after[9].x, before[9].x + 20.0f);  // 60 pixels right, three to a model unit
    for (int k = 0; k < 16; ++k) {
        if (k != 9) {
            EXPECT_EQ(after[k].x, before[k].x) << k;
        }
        EXPECT_TRUE(sameBits(after[k].y, before[k].y)) << k;
        EXPECT_TRUE(sameBits(after[k].z, before[k].z)) << k;
    }
    // The front view looks along y: a drag locked to it moves nothing; the same key
    // twice frees the drag.
    // Point 6 is drawn at column 2, row 2 of the picture's grid in the front view.
    replay({"key digit1", at("ldown", 2, 2), "key y", "move 600 300", "lup 600 300", "key s"});
    after = saved();
    for (int k = 0; k < 16; ++k) {
        EXPECT_TRUE(sameBits(after[k].x, before[k].x) && sameBits(after[k].y, before[k].y) &&
                    sameBits(after[k].z, before[k].z)) << k;
    }
    replay({"key digit1", at("ldown", 2, 2), "key z", "key z", "move 573 575", "lup 573 575", "key s"});
    after = saved();
    EXPECT_EQ(after[6].x, before[6].x + 10.0f);  // free again: right, and down the screen is down z
    EXPECT_FLOAT_EQ(after[6].z, before[6].z - 10.0f);
}

TEST_F(PointEditing, TypedCoordinatesPlaceThePointAndAnOffsetMovesEachChosenPoint) {
    replay({at("ldown", 1, 1, "shift"), at("lup", 1, 1, "shift"), "key return", "text 1.25 0 3", "key return", "key s"});
    std::string file = readWholeFile(directory.path / "grid.bpt");
    std::vector<std::string> lines;
    for (std::istringstream in(file); std::getline(in, lines.emplace_back());) {}
    ASSERT_GT(lines.size(), 7u);
    EXPECT_EQ(lines[2 + 5], "1.25 0 3");
    replay({at("ldown", 0, 0, "shift"), at("lup", 0, 0, "shift"), at("ldown", 3, 3, "shift"), at("lup", 3, 3, "shift"),
            "key enter", "text +0.1, -2 1e-3", "key return", "key s"});
    const std::vector<Point> before = pointsOf(gridNet());
    std::vector<Point> after = saved();
    for (int k : {0, 15}) {
        EXPECT_EQ(after[k].x, static_cast<float>(static_cast<double>(before[k].x) + 0.1f)) << k;
        EXPECT_EQ(after[k].y, before[k].y - 2.0f) << k;
        EXPECT_EQ(after[k].z, static_cast<float>(static_cast<double>(before[k].z) + 1e-3f)) << k;
    }
    EXPECT_EQ(after[1].x, before[1].x);
}

TEST_F(PointEditing, AnEntryIsRefusedWithItsReasonCancelledByEscAndUndoneInOneStep) {
    replay({"key s", "shot opened", "key return",  // nothing chosen, nothing dropped
            at("ldown", 1, 1, "shift"), at("lup", 1, 1, "shift"),
            "key return", "text 1e39 0 0", "key return",
            "key return", "text 1 nan 0", "key return",
            "key return", "text 1 2", "key return",
            "key return", "text 7 7 7", "key esc", "shot cancelled",  // the entry alone
            "key return", "text 7 7 7", "key backspace", "text 8", "key return", "key ctrl+z", "shot undone",
            "key ctrl+y", "key s"});
    EXPECT_NE(run.errors.find("no point to place"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("nothing placed: x = \"1e39\" does not fit a float"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("nothing placed: y = \"nan\" is not a finite number"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("nothing placed: type three numbers"), std::string::npos) << run.errors;
    EXPECT_EQ(loadShot(directory, "cancelled").bytes.size(), 4000000u);  // Esc did not quit
    EXPECT_EQ(loadShot(directory, "undone").bytes, loadShot(directory, "cancelled").bytes);
    const std::vector<Point> after = saved();
    EXPECT_EQ(after[5].x, 7.0f);
    EXPECT_EQ(after[5].y, 7.0f);
    EXPECT_EQ(after[5].z, 8.0f);
}

TEST_F(PointEditing, TheLastDroppedPointIsTheOneTypedWhenNoneIsChosen) {
    replay({at("ldown", 2, 2), "move 543 545", "lup 543 545", "key return", "text -1 -2 -3", "key return", "key s"});
    const std::vector<Point> after = saved();
    EXPECT_EQ(after[10].x, -1.0f);
    EXPECT_EQ(after[10].y, -2.0f);
    EXPECT_EQ(after[10].z, -3.0f);
}

TEST_F(PointEditing, StandardViewsKeepZoomAndCentreAndHomeGivesTheOpeningFrame) {
    replay({"shot opened", "key digit1", "shot front", "key numpad1", "shot frontKeypad", "key ctrl+digit1", "shot back",
            "key digit7", "shot top", "key ctrl+numpad7", "shot bottom",
            "rdown 0 0", "move 123 321", "rup 123 321", "wheel 300 300 240", "key f", "key digit7", "shot topFitted",
            "key home", "shot home"});
    const auto shot = [&](const char* name) { return loadShot(directory, name).bytes; };
    EXPECT_EQ(shot("front"), shot("frontKeypad"));
    EXPECT_NE(shot("front"), shot("back"));
    EXPECT_NE(shot("front"), shot("top"));
    EXPECT_EQ(shot("bottom"), shot("opened"));  // the starting angles
    EXPECT_NE(shot("topFitted"), shot("top"));   // zoomed and fitted: the view kept them
    EXPECT_EQ(shot("home"), shot("opened"));
    // The top view draws the grid's rows upwards: point 0 at the bottom left.
    const Shot top = loadShot(directory, "top");
    EXPECT_EQ(top.pick(363, 635), 0);
    EXPECT_EQ(top.pick(633, 365), 15);
}

// A tiny net opens fitted; Home gives that fitted frame back after turns, zooms and fits.
TEST(PointEditingHome, ANetThatOpenedFittedComesBackFittedAndTheBuiltInNetAtTheStart) {
    ScratchDirectory directory;
    std::string net = "1\n3 3\n";
    for (int k = 0; k < 16; ++k) net += std::to_string(k % 4) + " " + std::to_string(k / 4) + " " + std::to_string(k % 3) + "\n";
    writeWholeFile(directory.path / "tiny.bpt", net);
    const std::string script = "shot opened\nrdown 0 0\nmove 200 77\nrup 200 77\nwheel 100 900 -360\nkey minus\n"
                               "mdown 500 500\nmove 530 450\nmup 530 450\nshot moved\nkey home\nshot home\n"
                               "key f\nkey digit1\nkey home\nshot homeAgain\n";
    writeWholeFile(directory.path / "script.txt", script);
    for (const bool builtIn : {false, true}) {
        const ReplayRun run = builtIn ? runReplayTool({"script.txt", "out"}, directory.path)
                                      : runReplayTool({"--net", "tiny.bpt", "script.txt", "out"}, directory.path);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const auto shot = [&](const char* name) { return loadShot(directory, name).bytes; };
        EXPECT_NE(shot("moved"), shot("opened")) << builtIn;
        EXPECT_EQ(shot("home"), shot("opened")) << builtIn;
        EXPECT_EQ(shot("homeAgain"), shot("opened")) << builtIn;
    }
}

// U in the zebra mode with the cursor on the patch: S saves its two halves, de
// Casteljau's exactly here (the grid's rows are even steps); one Ctrl+Z gives back the
// frame of before, and S the file of one patch. Outside a surface mode U says why not.
TEST_F(PointEditing, USplitsThePatchUnderTheCursorAndOneUndoTakesItBack) {
    replay({"key u", "key z", "move 510 500", "shot unsplit", "key u", "shot split", "key s", "key ctrl+z", "shot undone"});
    EXPECT_NE(run.errors.find("nothing split: U splits the patch under the cursor in a surface mode (Z, I, K or D)"),
              std::string::npos)
        << run.errors;
    std::istringstream in(readWholeFile(directory.path / "grid.bpt"));
    int patches = 0;
    in >> patches;
    ASSERT_EQ(patches, 2);
    for (int half = 0; half < 2; ++half) {
        int degreeU = 0, degreeV = 0;
        in >> degreeU >> degreeV;
        EXPECT_EQ(degreeU, 3);
        for (int k = 0; k < 16; ++k) {
            Point p{};
            in >> p.x >> p.y >> p.z;
            EXPECT_EQ(p.x, static_cast<float>(45 * half - 45 + 15 * (k % 4))) << half << " " << k;
            EXPECT_EQ(p.y, static_cast<float>(30 * (k / 4) - 45)) << half << " " << k;
        }
    }
    EXPECT_NE(loadShot(directory, "split").bytes, loadShot(directory, "unsplit").bytes);
    EXPECT_EQ(loadShot(directory, "undone").bytes, loadShot(directory, "unsplit").bytes);
}

}  // namespace
