// bezier-export --continuity on hand-made seams of known continuity and on the classic
// teapot, whose report is held to the one in tests/tools/teapot (the same bytes on every
// build: the native, portable and sanitizer builds here, Windows and WebAssembly through
// continuity_builds_test.sh).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"
#include "replay_runner.h"
#include "seam_fixtures.h"

namespace {

struct Continuity : ::testing::Test {
    ScratchDirectory directory;

    ProgramRun report(const std::vector<PatchPoints>& patches, std::vector<std::string> words = {}) {
        writeWholeFile(directory.path / "model.bpt", patchFileText(patches));
        words.insert(words.begin(), {"--continuity", "model.bpt"});
        return runProgramIn(directory.path, BEZIER_EXPORT_PATH, words);
    }
};

// The number after `"name": ` in the n-th edge (from 0) of a JSON report.
double field(const std::string& json, const std::string& name, int edge = 0) {
    size_t at = json.find("\"edges\": [");
    for (int i = 0; i <= edge; ++i) at = json.find("{\"patches\"", at + 1);
    at = json.find("\"" + name + "\": ", at);
    return at == std::string::npos ? -1.0 : std::strtod(json.c_str() + at + name.size() + 4, nullptr);
}

size_t occurrences(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(Continuity, ACreaseOfTenDegreesIsReportedAsTenDegrees) {
    const ProgramRun run = report(creaseOfTenDegrees());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NEAR(field(run.output, "angle_degrees"), 10.0, 1e-6) << run.output;
    EXPECT_NE(run.output.find("{\"patches\": [1, 2], \"edges\": [\"u1\", \"u0\"], \"reversed\": false, \"samples\": 33, "
                              "\"left_out\": 0, \"gap\": 0.0, "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"continuity\": \"G0\""), std::string::npos);
    // A wider angle makes it tangent, and both sides are flat.
    const ProgramRun wide = report(creaseOfTenDegrees(), {"--tolerance-angle", "10.001"});
    EXPECT_NE(wide.output.find("\"continuity\": \"G2\""), std::string::npos) << wide.output;
    EXPECT_NE(wide.output.find("\"angle_degrees\": 10.001,"), std::string::npos) << wide.output;
}

TEST_F(Continuity, APatchSplitAtHalfIsG2WithNoGapAndReversedEdgesAreFound) {
    for (bool reversed : {false, true}) {
        const ProgramRun run = report(splitAtHalf(reversed));
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(occurrences(run.output, "{\"patches\": [1, 2]"), 1u) << run.output;
        EXPECT_NE(run.output.find(reversed ? "\"reversed\": true" : "\"reversed\": false"), std::string::npos);
        EXPECT_NE(run.output.find("\"gap\": 0.0,"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\"continuity\": \"G2\""), std::string::npos) << run.output;
    }
    // The table, with the tolerance given as --name=VALUE.
    const ProgramRun table = report(splitAtHalf(true), {"--tolerance-curvature=0.5", "--text"});
    EXPECT_EQ(table.output.find("patches     edges   reversed gap "), 0u) << table.output;
    EXPECT_NE(table.output.find("\n1 2         u1 u0   yes      0.0      "), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("\npatches: 2, shared edges: 1 (G2: 1, G1: 0, G0: 0, none: 0)\n"), std::string::npos);
    EXPECT_NE(table.output.find("curvature difference 0.5\n"), std::string::npos) << table.output;
}

TEST_F(Continuity, AnEdgeDrawnIntoAPointIsLeftOutAndItsSamplesCounted) {
    const ProgramRun run = report(coneQuarters());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(occurrences(run.output, "{\"patches\": ["), 1u) << run.output;  // the meridian alone
    EXPECT_NE(run.output.find("\"edges\": [\"u1\", \"u0\"]"), std::string::npos);
    EXPECT_EQ(field(run.output, "left_out"), 1.0);
}

TEST_F(Continuity, TheTeapotIsTangentAtEverySeamAndReportsTheSameBytesFromEitherFormat) {
    ASSERT_STRNE(NODE_PROGRAM, "") << "node is needed";
    const ProgramRun made = runProgramIn(directory.path, NODE_PROGRAM, {TEAPOT_SCRIPT, ".", "32"});
    ASSERT_EQ(made.exitCode, 0) << made.errors << " (run: cd tests && npm ci)";
    const std::string expected[2] = {readWholeFile(TEAPOT_CONTINUITY ".json"), readWholeFile(TEAPOT_CONTINUITY ".txt")};
    for (const char* file : {"teapot-index.bpt", "teapot-patches.bpt"}) {
        const ProgramRun json = runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"--continuity", file});
        const ProgramRun text = runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"--continuity", file, "--text"});
        ASSERT_EQ(json.exitCode, 0) << json.errors;
        EXPECT_TRUE(json.output == expected[0]) << file << ":\n" << json.output;
        EXPECT_TRUE(text.output == expected[1]) << file << ":\n" << text.output;
    }
    // Every seam the data set welds, and none worse than tangent: its joins are smooth,
    // though not all of one curvature.
    const std::string& json = expected[0];
    EXPECT_EQ(occurrences(json, "{\"patches\": ["), 52u);
    EXPECT_NE(json.find("\"counts\": {\"none\": 0, \"G0\": 0, \"G1\": 20, \"G2\": 32}"), std::string::npos);
    EXPECT_EQ(occurrences(json, "\"continuity\": \"G1\"") + occurrences(json, "\"continuity\": \"G2\""), 52u);

    // One patch's seams alone: the lid's first patch meets two lid patches and the knob's.
    const ProgramRun one = runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"--continuity", "teapot-index.bpt", "--patch", "21"});
    EXPECT_EQ(occurrences(one.output, "{\"patches\": ["), 3u) << one.output;
    EXPECT_EQ(occurrences(one.output, "{\"patches\": [21, "), 3u) << one.output;
}

TEST_F(Continuity, AWrongCommandLineSaysWhat) {
    writeWholeFile(directory.path / "model.bpt", patchFileText(splitAtHalf(false)));
    const struct {
        std::vector<std::string> words;
        const char* says;
    } kCases[] = {
        {{"--continuity", "model.bpt", "out.glb"}, "one net file and no output"},
        {{"--continuity", "model.bpt", "--steps", "4"}, "--steps has no meaning"},
        {{"model.bpt", "--text", "out.glb"}, "belong to --continuity"},
        {{"--continuity", "model.bpt", "--tolerance-angle", "-1"}, "--tolerance-angle takes a number"},
        {{"--continuity", "model.bpt", "--tolerance-curvature", "1%"}, "--tolerance-curvature takes a number"},
        {{"--continuity", "model.bpt", "--tolerance-angle"}, "--tolerance-angle takes a number"},
        {{"--continuity", "model.bpt", "--patch", "3"}, "there is no patch 3"},
    };
    for (const auto& c : kCases) {
        const ProgramRun run = runProgramIn(directory.path, BEZIER_EXPORT_PATH, c.words);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
