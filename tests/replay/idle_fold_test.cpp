// Idle passes whose frame cannot change are folded into one: the outputs are those of
// drawing every pass, and an idle line of two billion passes costs a frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/frame_pipeline.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/replay_script.h"
#include "replay_runner.h"

namespace {

ReplayScript script;
ScriptProblem problem;

bool alwaysChanged() { return true; }
bool neverChanged() { return false; }

struct Replayed {
    int32_t exitCode;
    int64_t frames;
    std::string shot;  // a.bgra
    std::string kept;  // k.3ds
};

// Runs the script in process, in a scratch directory, with the given change check.
Replayed replayInProcess(const std::vector<std::string>& lines, bool (*mayHaveChanged)()) {
    ScratchDirectory directory;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    writeWholeFile(directory.path / "script.txt", text);
    const std::string started = std::filesystem::current_path().string();
    std::filesystem::current_path(directory.path);
    Replayed result{-1, 0, {}, {}};
    if (loadScript("script.txt", &script, &problem)) {
        resetProgramState();
        replaceFrameChangeCheck(mayHaveChanged);
        result.exitCode = runReplay(script, "script.txt", "");
        replaceFrameChangeCheck(nullptr);
        result.frames = presentedFrameCount();
        result.shot = readWholeFile("a.bgra");
        result.kept = readWholeFile("k.3ds");
    }
    std::filesystem::current_path(started);
    return result;
}

TEST(IdleFold, FoldedPassesGiveTheOutputsOfDrawingEveryOne) {
    const std::vector<std::string> lines = {
        "idle 3",      "rdown 100 100", "move 300 200", "idle 5",      "rup 300 200",
        "ldown 0 0",   "idle 4",        "key space",    "idle 2",      "key tab",
        "idle 7",      "keep k",        "idle 0",       "shot a",      "idle 9"};
    const Replayed everyPass = replayInProcess(lines, alwaysChanged);
    const Replayed folded = replayInProcess(lines, neverChanged);
    ASSERT_EQ(everyPass.exitCode, 0) << problem.text;
    ASSERT_EQ(folded.exitCode, 0);
    EXPECT_EQ(folded.shot.size(), 4000000u);
    EXPECT_EQ(folded.shot, everyPass.shot);
    EXPECT_EQ(folded.kept.size(), 6713u);
    EXPECT_EQ(folded.kept, everyPass.kept);
    // Folded: one pass per message, one per idle line with passes, and the last.
    EXPECT_EQ(everyPass.frames, 3 + 1 + 1 + 5 + 1 + 1 + 4 + 1 + 2 + 1 + 7 + 9 + 1);
    EXPECT_EQ(folded.frames, 6 + 6 + 1);
}

TEST(IdleFold, TheLongestIdleCostsOneFrame) {
    const Replayed folded = replayInProcess({"idle 2147483647", "shot a", "idle 2147483647"},
                                            neverChanged);
    ASSERT_EQ(folded.exitCode, 0) << problem.text;
    EXPECT_EQ(folded.frames, 3);
    EXPECT_EQ(folded.shot.size(), 4000000u);
}

// With the pipeline's own check, once it tracks what a frame depends on: two idle lines
// of two billion passes each, a frame apiece.
TEST(IdleFold, ThePipelinesOwnCheckFoldsTheLongestIdle) {
    resetProgramState();
    renderFrame();
    if (frameMayHaveChanged()) GTEST_SKIP() << "the frame pipeline does not track changes";
    const Replayed real = replayInProcess(
        {"idle 2147483647", "shot a", "key tab", "idle 2147483647", "keep k"}, nullptr);
    ASSERT_EQ(real.exitCode, 0) << problem.text;
    EXPECT_LE(real.frames, 4);
    EXPECT_EQ(real.shot.size(), 4000000u);
    EXPECT_EQ(real.kept.size(), 6713u);
}

}  // namespace
