// The viewer's behaviour through the real frame loop: picking, dragging, the mode switch
// and the export, driven by replay scripts and checked on the shots they write.
//
// With the starting net and both angles 0, markers are 6 x 3 pixels at columns c-3..c+2,
// rows r-1..r+1 around: point 5 (and point 1 under it) at (260, 366), point 3 (and point
// 7 over it) at (500, 260), point 12 at (680, 680), point 13 (9 under it) at (320, 399).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "replay_runner.h"

namespace {

enum class Look { kWhite, kRed };

struct Behaviour : ::testing::Test {
    ScratchDirectory directory;

    // Replays `lines` and returns every shot they name.
    std::map<std::string, Shot> replay(const std::vector<std::string>& lines) {
        const ReplayRun run = replayLines(directory, lines);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errors, "");
        std::map<std::string, Shot> shots;
        for (const std::string& line : lines) {
            if (line.rfind("shot ", 0) != 0) continue;
            const std::string name = line.substr(5);
            shots[name] = loadShot(directory, name);
            EXPECT_EQ(shots[name].bytes.size(), 4000000u) << name;
            if (shots[name].bytes.size() != 4000000u) shots[name].bytes.assign(4000000, 0);
        }
        return shots;
    }

    std::string exported(const std::string& name) {
        return readWholeFile(directory.path / "out" / (name + ".3ds"));
    }
};

bool isSample(const Shot& shot, int column, int row) {
    return shot.pick(column, row) == 255 && shot.red(column, row) == 255 &&
           shot.green(column, row) == 255 && shot.blue(column, row) == 255;
}

// Point k's marker is drawn around (column, row): each of its 18 pixels is the marker in
// the given look, or a surface sample drawn over it; and nothing of it lies beside them.
void expectMarker(const Shot& shot, int k, int column, int row, Look look) {
    int shown = 0;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 3; c <= column + 2; ++c) {
            if (isSample(shot, c, r)) continue;
            ++shown;
            EXPECT_EQ(shot.pick(c, r), k) << "at " << c << ", " << r;
            EXPECT_EQ(shot.red(c, r), 255) << "at " << c << ", " << r;
            EXPECT_EQ(shot.green(c, r), look == Look::kWhite ? 255 : 0) << "at " << c << ", " << r;
            EXPECT_EQ(shot.blue(c, r), look == Look::kWhite ? 255 : 0) << "at " << c << ", " << r;
        }
    }
    EXPECT_GE(shown, 15) << "marker " << k;
    for (int r = row - 1; r <= row + 1; ++r) {
        EXPECT_NE(shot.pick(column - 4, r), k);
        EXPECT_NE(shot.pick(column + 3, r), k);
    }
    for (int c = column - 3; c <= column + 2; ++c) {
        EXPECT_NE(shot.pick(c, row - 2), k);
        EXPECT_NE(shot.pick(c, row + 2), k);
    }
}

// The pick bytes of two frames: the same wherever something can be picked.
bool samePicks(const Shot& a, const Shot& b) {
    for (size_t i = 3; i < a.bytes.size(); i += 4) {
        if (a.bytes[i] != b.bytes[i]) return false;
    }
    return true;
}

TEST_F(Behaviour, DraggingPoint5MovesItThereAndUncoversPoint1) {
    auto shots = replay({"shot start", "ldown 260 366", "move 290 356", "shot dragged",
                         "lup 290 356", "shot dropped", "idle 1", "shot later"});
    expectMarker(shots["start"], 5, 260, 366, Look::kWhite);
    expectMarker(shots["dragged"], 5, 290, 356, Look::kRed);
    expectMarker(shots["dropped"], 5, 290, 356, Look::kWhite);
    expectMarker(shots["dropped"], 1, 260, 366, Look::kWhite);
    // Committed where the last frame drew it, and it stays there.
    EXPECT_TRUE(samePicks(shots["dragged"], shots["dropped"]));
    EXPECT_EQ(shots["later"].bytes, shots["dropped"].bytes);
}

TEST_F(Behaviour, APressPicksTheCoveringMarkerAndTurnsItRedAtOnce) {
    auto shots = replay({"shot start", "ldown 260 366", "shot pressed"});
    const Shot& start = shots["start"];
    const Shot& pressed = shots["pressed"];
    // The only change before any movement: the visible pixels of marker 5 turn red.
    int reddened = 0;
    int otherChanges = 0;
    for (int row = 0; row < 1000; ++row) {
        for (int column = 0; column < 1000; ++column) {
            if (start.pick(column, row) == 5) {
                reddened += pressed.pick(column, row) == 5 && pressed.red(column, row) == 255 &&
                            pressed.green(column, row) == 0 && pressed.blue(column, row) == 0;
            } else {
                const size_t at = Shot::at(column, row);
                otherChanges +=
                    !std::equal(&start.bytes[at], &start.bytes[at] + 4, &pressed.bytes[at]);
            }
        }
    }
    EXPECT_EQ(reddened, 18);
    EXPECT_EQ(otherChanges, 0);
}

TEST_F(Behaviour, TheCentreOfMarker3HoldsASampleThatPicksNothing) {
    // Point 7 covers point 3 until it is dragged away; the sample at u = 1, v = 0 is
    // point 3 itself, on the centre pixel of both markers.
    auto shots = replay({"shot start", "ldown 500 260", "shot centreOf7", "lup 500 260",
                         "ldown 499 260", "move 700 600", "lup 700 600", "shot uncovered",
                         "ldown 500 260", "shot centreOf3", "lup 500 260", "ldown 501 260",
                         "shot pressed3"});
    EXPECT_TRUE(isSample(shots["start"], 500, 260));
    expectMarker(shots["start"], 7, 500, 260, Look::kWhite);
    EXPECT_EQ(shots["centreOf7"].bytes, shots["start"].bytes);

    expectMarker(shots["uncovered"], 3, 500, 260, Look::kWhite);
    EXPECT_TRUE(isSample(shots["uncovered"], 500, 260));
    EXPECT_EQ(shots["centreOf3"].bytes, shots["uncovered"].bytes);

    expectMarker(shots["pressed3"], 3, 500, 260, Look::kRed);
    EXPECT_TRUE(isSample(shots["pressed3"], 500, 260));
}

TEST_F(Behaviour, OddPathsOfTheDragChangeNothing) {
    // Each path ends idle with the model unchanged, so every shot is the starting frame.
    auto shots = replay({
        "shot start",
        // A press on an empty pixel, then movement.
        "ldown 100 100", "move 300 300", "shot emptyMoved", "lup 300 300", "shot emptyReleased",
        // A release without movement; later movement moves nothing.
        "ldown 260 366", "lup 260 366", "shot released", "move 290 356", "shot movedAfter",
        // While dragging, a press on an empty pixel: movement and release do nothing.
        "ldown 260 366", "move 290 356", "ldown 100 100", "shot repressed", "move 400 400",
        "lup 400 400", "shot end",
    });
    for (const char* name :
         {"emptyMoved", "emptyReleased", "released", "movedAfter", "repressed", "end"}) {
        EXPECT_EQ(shots[name].bytes, shots["start"].bytes) << name;
    }
}

TEST_F(Behaviour, APressOnAnotherMarkerWhileDraggingCarriesTheOldOffset) {
    // Dragging 5 to (290, 356), then (its release unseen) a press on marker 12 at
    // (679, 680): 12 is offset by (290 - 679, 356 - 680), to (291, 356), and a release
    // without movement commits it there. Point 5 is back where it was.
    auto shots = replay({"ldown 260 366", "move 290 356", "ldown 679 680", "shot repicked",
                         "lup 679 680", "shot dropped", "idle 1", "shot later"});
    expectMarker(shots["repicked"], 12, 291, 356, Look::kRed);
    expectMarker(shots["repicked"], 5, 260, 366, Look::kWhite);
    expectMarker(shots["dropped"], 12, 291, 356, Look::kWhite);
    EXPECT_EQ(shots["dropped"].pick(679, 680), 255);
    EXPECT_TRUE(samePicks(shots["repicked"], shots["dropped"]));
    EXPECT_EQ(shots["later"].bytes, shots["dropped"].bytes);
}

TEST_F(Behaviour, AReleaseAfterMovementsCommitsWhereTheLastFrameDrewThePoint) {
    // A frame is drawn after each movement; the release's own position plays no part.
    auto shots = replay({"ldown 260 366", "move 275 360", "move 290 356", "shot drawn",
                         "lup 500 500", "shot dropped"});
    expectMarker(shots["drawn"], 5, 290, 356, Look::kRed);
    expectMarker(shots["dropped"], 5, 290, 356, Look::kWhite);
    EXPECT_TRUE(samePicks(shots["drawn"], shots["dropped"]));
}

TEST_F(Behaviour, SpaceSwitchesToTheFilledMeshWhichCoversMarkers) {
    auto shots = replay({"shot start", "key space", "shot filled", "ldown 320 399",
                         "move 350 420", "lup 350 420", "shot filledAfter", "key space",
                         "shot pointAgain"});
    expectMarker(shots["start"], 13, 320, 399, Look::kWhite);
    EXPECT_NE(shots["filled"].bytes, shots["start"].bytes);
    // Marker 13 lies under the mesh: the press there picks nothing, and nothing moves.
    for (int row = 398; row <= 400; ++row) {
        for (int column = 317; column <= 322; ++column) {
            EXPECT_EQ(shots["filled"].pick(column, row), 255) << column << ", " << row;
        }
    }
    EXPECT_EQ(shots["filledAfter"].bytes, shots["filled"].bytes);
    EXPECT_EQ(shots["pointAgain"].bytes, shots["start"].bytes);
}

TEST_F(Behaviour, TabExportsTheSurfaceOnScreen) {
    replay({"key tab", "keep first", "key tab", "keep second",                 // point mode
            "key space", "key tab", "keep filled", "key space",                    // filled mode
            "ldown 260 366", "move 290 356", "lup 290 356", "key tab", "keep dragged"});
    const std::string first = exported("first");
    EXPECT_EQ(first.size(), 6713u);
    EXPECT_EQ(exported("second"), first);
    EXPECT_EQ(exported("filled"), first);  // both modes hold the mesh of the surface shown
    EXPECT_EQ(exported("dragged").size(), 6713u);
    EXPECT_NE(exported("dragged"), first);
    EXPECT_EQ(exported("surface"), exported("dragged"));
}

TEST_F(Behaviour, HomeGivesTheStartUpFrameAfterAnyMixOfZoomPanFitAndTurns) {
    auto shots = replay({
        "shot start", "key space", "shot filledStart", "key space",
        "wheel 700 300 120", "wheel 700 300 120", "key plus", "key add", "key minus",
        "mdown 400 400", "move 450 420", "mup 450 420",          // pan
        "rdown 500 500 shift", "move 300 600", "rup 300 600",    // pan, for touchpads
        "key f", "rdown 10 10", "move 300 200", "rup 300 200",   // fit, turn
        "wheel 100 900 -50", "key subtract", "wheel 250 250 -360",
        "key home", "shot home", "key space", "shot filledHome",
    });
    EXPECT_EQ(shots["home"].bytes, shots["start"].bytes);
    EXPECT_EQ(shots["filledHome"].bytes, shots["filledStart"].bytes);
}

TEST_F(Behaviour, FourNotchesInAtTheImageCentrePutPoint12At860) {
    auto shots = replay({"shot start",
                         "wheel 500 500 120", "wheel 500 500 120", "wheel 500 500 120", "wheel 500 500 120",
                         "shot notches", "key minus", "key minus", "key minus", "key minus", "shot out",
                         "wheel 500 500 480", "shot oneTurn", "key home",
                         // A finer wheel: sixteen quarter notches.
                         "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30",
                         "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30",
                         "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30",
                         "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30", "wheel 500 500 30",
                         "shot quarters"});
    expectMarker(shots["start"], 12, 680, 680, Look::kWhite);
    expectMarker(shots["notches"], 12, 860, 860, Look::kWhite);
    EXPECT_EQ(shots["out"].bytes, shots["start"].bytes);  // four in and four out: exactly back
    EXPECT_EQ(shots["oneTurn"].bytes, shots["notches"].bytes);
    EXPECT_EQ(shots["quarters"].bytes, shots["notches"].bytes);
}

TEST_F(Behaviour, TheMiddleButtonOrShiftAndTheRightOnePanTheModelWithTheCursor) {
    auto shots = replay({"mdown 500 500", "move 515 490", "move 530 480", "mup 530 480", "shot middle",
                         "move 900 100", "shot after", "key home",
                         "rdown 500 500 shift", "move 530 480 shift", "rup 530 480", "shot right"});
    expectMarker(shots["middle"], 12, 710, 660, Look::kWhite);
    EXPECT_EQ(shots["after"].bytes, shots["middle"].bytes);
    EXPECT_EQ(shots["right"].bytes, shots["middle"].bytes);  // and no turn
}

}  // namespace
