// The S key through the real frame loop: a net shaped by dragging, saved and opened
// again with --net, draws the same frame, byte for byte.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "app/report_text.h"
#include "replay_runner.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/scene_reset.h"

namespace {

std::string script(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Turns the view: the cursor's position sets the angles while the right button is held.
const std::vector<std::string> kTurn = {"rdown 0 0", "move 77 123", "rup 77 123"};

struct NetSave : ::testing::Test {
    ScratchDirectory directory;

    void replay(const std::vector<std::string>& arguments, const std::vector<std::string>& lines) {
        writeWholeFile(directory.path / "script.txt", script(lines));
        std::vector<std::string> words = arguments;
        words.push_back("script.txt");
        words.push_back("out");
        const ReplayRun run = runReplayTool(words, directory.path);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    std::string shot(const std::string& name) { return readWholeFile(directory.path / "out" / (name + ".bgra")); }

    NetFile* read(const std::string& name) {
        static NetFile file;
        char problem[4352];
        EXPECT_TRUE(readNetFile((directory.path / name).c_str(), &file, problem, sizeof problem)) << problem;
        return &file;
    }
};

TEST_F(NetSave, ADraggedNetSavedAndReopenedDrawsTheSameFrame) {
    // Point 5 of the built-in net, under the cursor at (260, 366), dragged; then turned,
    // filled, saved to surface.bpt in OUTDIR.
    std::vector<std::string> lines = {"ldown 260 366", "move 290 356", "lup 290 356"};
    lines.insert(lines.end(), kTurn.begin(), kTurn.end());
    lines.insert(lines.end(), {"key space", "key 83", "shot saved"});
    replay({}, lines);
    const std::string saved = shot("saved");
    ASSERT_EQ(saved.size(), 4000000u);
    const NetFile* file = read("out/surface.bpt");
    ASSERT_EQ(file->patchCount, 1);
    EXPECT_EQ(file->patches[0].points[5].x, -70.0f);  // where the drop put it
    EXPECT_EQ(file->patches[0].points[5].z, 12.0f);

    std::filesystem::rename(directory.path / "out/surface.bpt", directory.path / "shaped.bpt");
    std::vector<std::string> again = kTurn;
    again.insert(again.end(), {"key space", "shot reopened"});
    replay({"--net", "shaped.bpt"}, again);
    EXPECT_TRUE(shot("reopened") == saved) << "the reopened net draws another frame";
}

TEST_F(NetSave, SavingIntoAFileOfSeveralPatchesKeepsTheOthers) {
    // Patch 2 is the built-in net, between two others; the file is named relative to
    // the directory the replay tool leaves for OUTDIR before it saves.
    static NetFile file;
    resetScene();
    file.patchCount = 3;
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) {
            file.patches[p].points[k] = p == 1 ? model.points[k]
                                               : ControlPoint{k * 0.1f + p, 1.0f / (k + 1), -3.3f * p};
        }
    }
    static char text[kMaxNetFileText];
    const std::string before(text, formatNetFile(file, text, sizeof text));
    writeWholeFile(directory.path / "three.bpt", before);

    std::vector<std::string> lines = {"ldown 260 366", "move 290 356", "lup 290 356"};
    lines.insert(lines.end(), kTurn.begin(), kTurn.end());
    lines.insert(lines.end(), {"key 83", "shot saved"});
    replay({"--net", "three.bpt", "--patch", "2"}, lines);
    EXPECT_FALSE(std::filesystem::exists(directory.path / "out/three.bpt"));
    EXPECT_FALSE(std::filesystem::exists(directory.path / "out/surface.bpt"));

    const NetFile* after = read("three.bpt");
    ASSERT_EQ(after->patchCount, 3);
    for (int p : {0, 2}) {
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(after->patches[p].points[k].x),
                      std::bit_cast<uint32_t>(file.patches[p].points[k].x));
            EXPECT_EQ(std::bit_cast<uint32_t>(after->patches[p].points[k].y),
                      std::bit_cast<uint32_t>(file.patches[p].points[k].y));
            EXPECT_EQ(std::bit_cast<uint32_t>(after->patches[p].points[k].z),
                      std::bit_cast<uint32_t>(file.patches[p].points[k].z));
        }
    }
    EXPECT_EQ(after->patches[1].points[5].x, -70.0f);
    const std::string saved = shot("saved");
    replay({"--net", "three.bpt", "--patch", "2"}, {kTurn[0], kTurn[1], kTurn[2], "shot reopened"});
    EXPECT_TRUE(shot("reopened") == saved) << "the reopened patch draws another frame";
}

// A save held for a second S says the same words in the replay tool as in the window
// programs, and the words are true: the second S, at once, overwrites. The net file is
// replaced by the export (keep) before S, so that it is no net file then.
TEST_F(NetSave, ASaveHeldForASecondSSaysWhatTheWindowSaysAndTheSecondSOverwrites) {
    std::filesystem::create_directory(directory.path / "out");
    std::string net = "1\n3 3\n";
    for (int k = 0; k < 16; ++k) net += std::to_string(k) + " 0 0\n";
    writeWholeFile(directory.path / "out/x.3ds", net);
    writeWholeFile(directory.path / "script.txt", script({"key tab", "keep x", "key 83", "key 83"}));
    const ReplayRun run = runReplayTool({"--net", "out/x.3ds", "script.txt", "out"}, directory.path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    OutputReport held{};
    held.confirmAsked = true;
    std::snprintf(held.file, sizeof held.file, "out/x.3ds");
    std::snprintf(held.reason, sizeof held.reason, "it was changed on disk and is no net file now");
    char window[kReportTextSize];
    describeOutput(held, window);
    EXPECT_EQ(run.errors, "script.txt:3: " + std::string(window) + "\n");
    EXPECT_NE(std::string(window).find("; S again within 4 s overwrites it"), std::string::npos) << window;
    EXPECT_EQ(read("out/x.3ds")->patches[0].points[15].x, 15.0f) << "the second S wrote the net";
}

}  // namespace
