// Undo and redo as the replay tool sends the keys (key ctrl+z, ctrl+y, ctrl+shift+z), and
// a drop refused because the point would not be finite, on the shots of real runs.
//
// With the starting net and both angles 0, point 5 (and point 1 under it) is drawn at
// (260, 366) and point 12 at (680, 680).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_runner.h"

namespace {

TEST(UndoReplay, TheKeysTakeDropsBackAndDoThemAgain) {
    ScratchDirectory directory;
    const ReplayRun run = replayLines(directory, {
        "shot start",
        "ldown 260 366", "move 290 356", "lup 290 356", "shot one",
        "ldown 680 680", "move 600 700", "lup 600 700", "shot two",
        "key ctrl+shift+y", "shot plainKeys",  // neither undo nor redo
        "key ctrl+z", "shot undoneOnce",
        "key ctrl+z", "key ctrl+z", "shot undoneAll",    // one more than there is
        "key ctrl+y", "shot redoneOnce",
        "key ctrl+shift+z", "key ctrl+y", "shot redoneAll",
        "key ctrl+z", "ldown 260 366", "move 250 300", "lup 250 300", "shot other",
        "key ctrl+y", "shot afterNewDrop",               // nothing left to redo
    });
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const auto shot = [&](const char* name) { return loadShot(directory, name).bytes; };
    EXPECT_EQ(shot("plainKeys"), shot("two"));
    EXPECT_EQ(shot("undoneOnce"), shot("one"));
    EXPECT_EQ(shot("undoneAll"), shot("start"));
    EXPECT_EQ(shot("redoneOnce"), shot("one"));
    EXPECT_EQ(shot("redoneAll"), shot("two"));
    EXPECT_NE(shot("other"), shot("one"));
    EXPECT_EQ(shot("afterNewDrop"), shot("other"));
}

TEST(UndoReplay, ADropThatWouldOverflowIsRefusedAndTheNetSavesAsItWas) {
    // Point 5's z of 2e38 fits a float, but its view depth, three times it, does not:
    // dropped, the point would be NaN.
    ScratchDirectory directory;
    std::string net = "1\n3 3\n";
    for (int k = 0; k < 16; ++k) {
        net += k == 5 ? "-80 -44.8 2e+38\n" : std::to_string(k) + " " + std::to_string(-k) + " 1\n";
    }
    writeWholeFile(directory.path / "big.bpt", net);
    writeWholeFile(directory.path / "script.txt",
                   "shot before\nldown 260 366\nmove 290 356\nlup 290 356\nshot after\nkey 0x53\n");
    const ReplayRun run = runReplayTool({"--net", "big.bpt", "script.txt", "out"}, directory.path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors,
              "script.txt:4: the point stays where it was: dropped there it would leave the range of "
              "numbers a net file holds\n");
    EXPECT_EQ(loadShot(directory, "after").bytes, loadShot(directory, "before").bytes);
    EXPECT_EQ(readWholeFile(directory.path / "big.bpt"), net);  // saved as it was, so it reopens
}

}  // namespace
