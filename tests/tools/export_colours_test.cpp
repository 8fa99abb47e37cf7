// The exports' vertex colours follow the filled mode in the view the net opens in: the
// teapot, which opens fitted, gets colours across the range in OBJ and glTF alike, and G
// in the viewer writes the file bezier-export makes (with --up z too); the built-in net,
// which opens at the starting view, keeps its colours.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "export/obj_writer.h"
#include "program_run.h"
#include "replay_runner.h"
#include "scene/net_file.h"
#include "scene/view_transform.h"
#include "tessellation/surface_mesh.h"

namespace {

struct Range {
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    void add(const float* c) {
        for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], c[i]), high[i] = std::max(high[i], c[i]);
    }
};

// The colours after each "v x y z" of an OBJ file.
Range objColours(const std::string& text) {
    Range range;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        float value[6];
        for (float& v : value) words >> v;
        range.add(value + 3);
    }
    return range;
}

// COLOR_0 of a .glb's mesh, from its accessor and buffer view into the BIN chunk.
Range glbColours(const std::string& file) {
    Range range;
    auto word = [&](size_t at) {
        uint32_t w = 0;
        std::memcpy(&w, file.data() + at, 4);
        return static_cast<size_t>(w);
    };
    const size_t jsonLength = word(12);
    const nlohmann::json gltf = nlohmann::json::parse(file.substr(20, jsonLength));
    const std::string bin = file.substr(28 + jsonLength);
    const auto& accessor = gltf["accessors"][gltf["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"].get<int>()];
    const auto& view = gltf["bufferViews"][accessor["bufferView"].get<int>()];
    const size_t start = view.value("byteOffset", size_t{0}) + accessor.value("byteOffset", size_t{0});
    const size_t stride = view.value("byteStride", size_t{12});
    for (size_t n = 0; n < accessor["count"].get<size_t>(); ++n) {
        float colour[3];
        std::memcpy(colour, bin.data() + start + n * stride, sizeof colour);
        range.add(colour);
    }
    return range;
}

struct ExportColours : ::testing::Test {
    ScratchDirectory directory;
    void SetUp() override {
        ASSERT_EQ(runProgramIn(directory.path, NODE_PROGRAM, {TEAPOT_SCRIPT, "."}).exitCode, 0);
    }
    void exportTo(const std::vector<std::string>& words) {
        const ProgramRun run = runProgramIn(directory.path, BEZIER_EXPORT_PATH, words);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
};

TEST_F(ExportColours, TheTeapotsColoursSpanAtLeastHalfTheRangeInEveryChannel) {
    exportTo({"teapot-index.bpt", "--steps", "16", "teapot.obj"});
    exportTo({"teapot-index.bpt", "--steps", "16", "teapot.glb"});
    const Range obj = objColours(readWholeFile(directory.path / "teapot.obj"));
    const Range glb = glbColours(readWholeFile(directory.path / "teapot.glb"));
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(obj.high[c] - obj.low[c], 0.5f) << "OBJ channel " << c;
        EXPECT_GE(glb.high[c] - glb.low[c], 0.5f) << "glTF channel " << c;
    }
}

TEST_F(ExportColours, GWritesWhatBezierExportMakesOfTheTeapotUprightOrNot) {
    writeWholeFile(directory.path / "script.txt", "rdown 0 0\nmove 300 90\nrup 300 90\nkey g\n");  // turned first
    for (const bool up : {false, true}) {
        std::vector<std::string> words = {"--net", "teapot-index.bpt", "script.txt", up ? "up" : "plain"};
        if (up) words.insert(words.begin(), {"--up", "z"});
        const ReplayRun run = runReplayTool(words, directory.path);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        std::vector<std::string> exportWords = {"teapot-index.bpt", "--steps", "16", "expected.glb"};
        if (up) exportWords.insert(exportWords.begin() + 1, {"--up", "z"});
        exportTo(exportWords);
        EXPECT_TRUE(readWholeFile(directory.path / (up ? "up" : "plain") / "surface.glb") ==
                    readWholeFile(directory.path / "expected.glb"))
            << (up ? "--up z" : "default");
    }
    const ReplayRun wrong = runReplayTool({"--up", "x", "script.txt", "wrong"}, directory.path);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.errors.find("--up wants z or view, not 'x'"), std::string::npos) << wrong.errors;
}

TEST_F(ExportColours, TheBuiltInNetKeepsTheStartingViewsColours) {
    const ReplayRun saved = replayLines(directory, {"key s"});
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    exportTo({"out/surface.bpt", "--steps", "16", "built-in.obj"});
    static NetFile net;
    char problem[4352];
    ASSERT_TRUE(readNetFile((directory.path / "out/surface.bpt").c_str(), &net, problem, sizeof problem)) << problem;
    static SurfaceMesh mesh;
    tessellateSurface(net.patches[0], 16, &mesh, kViewScale);
    std::string expected;
    buildObj(mesh, &expected);
    EXPECT_TRUE(readWholeFile(directory.path / "built-in.obj") == expected);
}

}  // namespace
