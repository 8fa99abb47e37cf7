// The classic teapot, from the pinned three.js package (tests/tools/teapot/make_teapot.mjs
// writes it in both net file formats): both open as the same model and draw the same
// frames; a shared point dragged keeps every seam closed; a save keeps the file's own
// format; bezier-export makes one mesh of it from either format; filled, it shows no
// undrawn strip along its seams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "program_run.h"
#include "replay_runner.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "seam_coverage.h"
#include "seam_drags.h"
#include "test_support.h"

namespace {

// A power of two: every coordinate stays as exact as three.js has it, and the teapot
// fills about two thirds of the window at the start-up view (three view units a model unit).
constexpr const char* kScale = "32";
const char* const kFiles[] = {"teapot-index.bpt", "teapot-index0.bpt", "teapot-patches.bpt"};

// A three-quarter view: the cursor's position sets the angles while the right button is held.
const std::vector<std::string> kTurn = {"rdown 0 0", "move 300 90", "rup 300 90"};

struct Teapot : ::testing::Test {
    ScratchDirectory directory;

    void SetUp() override {
        ASSERT_STRNE(NODE_PROGRAM, "") << "node is needed";
        const ProgramRun made = runProgramIn(directory.path, NODE_PROGRAM, {TEAPOT_SCRIPT, ".", kScale});
        ASSERT_EQ(made.exitCode, 0) << made.errors << " (run: cd tests && npm ci)";
    }

    void replay(const std::vector<std::string>& arguments, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        writeWholeFile(directory.path / "script.txt", text);
        std::vector<std::string> words = arguments;
        words.insert(words.end(), {"script.txt", "out"});
        const ReplayRun run = runReplayTool(words, directory.path);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    std::string shot(const std::string& name) { return readWholeFile(directory.path / "out" / (name + ".bgra")); }

    const NetFile& read(const std::string& name) {
        static NetFile file;
        char problem[4352];
        EXPECT_TRUE(readNetFile((directory.path / name).c_str(), &file, problem, sizeof problem)) << problem;
        return file;
    }
};

bool sameBits(const ControlPoint& a, const ControlPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Teapot, BothFormatsOpenAsOneModelAndDrawTheSameFrames) {
    std::vector<std::string> lines = kTurn;
    lines.insert(lines.end(), {"shot points", "key space", "shot filled"});
    replay({}, lines);
    const std::string builtIn = shot("filled");
    std::string first[2];
    for (const char* file : kFiles) {
        replay({"--net", file}, lines);
        const std::string frames[2] = {shot("points"), shot("filled")};
        ASSERT_EQ(frames[1].size(), 4000000u);
        EXPECT_NE(frames[1], builtIn) << file << " draws the built-in net";
        if (first[0].empty()) {
            first[0] = frames[0];
            first[1] = frames[1];
            continue;
        }
        EXPECT_TRUE(frames[0] == first[0]) << file << " draws other points than " << kFiles[0];
        EXPECT_TRUE(frames[1] == first[1]) << file << " draws another surface than " << kFiles[0];
    }
}

// A point that two or more patches share, whose marker no other point's comes near at the
// start-up view (view x, y = 3 model x, y, on pixel rnd + 500).
struct Target {
    int32_t point;
    int32_t column, row;
};
Target sharedLonePoint(const Model& model) {
    std::vector<int32_t> users(model.pointCount, 0);
    for (int32_t p = 0; p < model.patchCount; ++p) {
        const std::set<int32_t> points(&model.patchPoints[p][0], &model.patchPoints[p][16]);
        for (int32_t n : points) ++users[n];
    }
    auto pixel = [&](int32_t n, int axis) {
        return static_cast<int32_t>(std::nearbyint(3.0f * (axis == 0 ? model.points[n].x : model.points[n].y))) + 500;
    };
    for (int32_t n = 0; n < model.pointCount; ++n) {
        if (users[n] < 2) continue;
        bool alone = true;
        for (int32_t m = 0; m < model.pointCount && alone; ++m) {
            alone = m == n || std::abs(pixel(m, 0) - pixel(n, 0)) > 12 || std::abs(pixel(m, 1) - pixel(n, 1)) > 12;
        }
        if (alone) return {n, pixel(n, 0), pixel(n, 1)};
    }
    return {-1, 0, 0};
}

// Moves the target onto a pixel of its marker that no sample point covers (the pick byte
// holds the low byte of the point's number); false when there is none near its place.
bool onItsMarker(const std::string& frame, Target* target) {
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const size_t pixel = static_cast<size_t>(target->row + dy) * 1000 + (target->column + dx);
            if (static_cast<uint8_t>(frame[4 * pixel + 3]) != (target->point & 0xFF)) continue;
            *target = {target->point, target->column + dx, target->row + dy};
            return true;
        }
    }
    return false;
}

TEST_F(Teapot, ADraggedSharedPointKeepsTheSeamsClosedAndASaveKeepsTheFormat) {
    for (const char* name : {"teapot-index.bpt", "teapot-patches.bpt"}) {
        static NetFile before;
        before = read(name);
        static Model model;
        static NetModelSource source;
        buildNetModel(before, 0, &model, &source);
        Target target = sharedLonePoint(model);
        ASSERT_GE(target.point, 0) << name;
        replay({"--net", name}, {"shot start"});
        ASSERT_TRUE(onItsMarker(shot("start"), &target)) << name << ": point " << target.point << " has no marker near its place";
        const std::string at = std::to_string(target.column) + " " + std::to_string(target.row);
        const std::string to = std::to_string(target.column + 21) + " " + std::to_string(target.row - 13);
        std::vector<std::string> lines = {"ldown " + at, "move " + to, "lup " + to};
        lines.insert(lines.end(), kTurn.begin(), kTurn.end());
        lines.insert(lines.end(), {"key space", "key s", "shot saved"});
        replay({"--net", name}, lines);

        // Every place in the file that held the point holds its new bits, and nothing else moved.
        const NetFile& after = read(name);
        ASSERT_EQ(after.format, before.format) << name;
        ASSERT_EQ(after.patchCount, 32);
        const ControlPoint& old = model.points[target.point];
        ControlPoint moved{};
        bool found = false;
        for (int32_t p = 0; p < 32; ++p) {
            for (int32_t k = 0; k < 16; ++k) {
                const ControlPoint& was = before.patches[p].points[k];
                const ControlPoint& now = after.patches[p].points[k];
                if (!sameBits(was, old)) {
                    EXPECT_TRUE(sameBits(now, was)) << name << ": patch " << p + 1 << " point " << k;
                    continue;
                }
                if (!found) moved = now;
                found = true;
                EXPECT_TRUE(sameBits(now, moved)) << name << ": a seam opened at patch " << p + 1 << " point " << k;
            }
        }
        EXPECT_FALSE(sameBits(moved, old)) << name << ": the point did not move";
        if (before.format == NetFormat::Indexed) {
            EXPECT_EQ(after.numberBase, 1);
            EXPECT_EQ(after.vertexCount, before.vertexCount);
            EXPECT_EQ(std::memcmp(after.patchVertices, before.patchVertices, 32 * sizeof before.patchVertices[0]), 0);
            int32_t changed = 0;
            for (int32_t v = 0; v < before.vertexCount; ++v) changed += !sameBits(after.vertices[v], before.vertices[v]);
            EXPECT_EQ(changed, 1) << "vertices moved";
        }

        // Opened again, the saved teapot draws the frame it was saved from.
        replay({"--net", name}, {kTurn[0], kTurn[1], kTurn[2], "key space", "shot reopened"});
        EXPECT_TRUE(shot("reopened") == shot("saved")) << name << " reopened draws another frame";
    }
}

// The replay tool draws the same frames and writes the same file on 1, 2, 3 and 8
// threads: turned, a point dragged and dropped, in every display mode, Tab's file too.
TEST_F(Teapot, EveryNumberOfThreadsDrawsTheSameFrames) {
    static Model model;
    static NetModelSource source;
    buildNetModel(read("teapot-index.bpt"), 0, &model, &source);
    Target target = sharedLonePoint(model);
    replay({"--net", "teapot-index.bpt"}, {"shot start"});
    ASSERT_TRUE(onItsMarker(shot("start"), &target));
    const std::string at = std::to_string(target.column) + " " + std::to_string(target.row);
    const std::string to = std::to_string(target.column + 21) + " " + std::to_string(target.row - 13);
    const std::string back = std::to_string(target.column + 5) + " " + std::to_string(target.row + 30);
    const std::vector<std::string> lines = {
        "ldown " + at, "move " + to, "shot pointsDragged", "key space", "move " + back, "shot filledDragged",
        "key l", "move " + to, "shot litDragged", "lup " + to, "rdown 0 0", "move 120 400", "rup 120 400",
        "shot litTurned", "key space", "shot points", "key tab", "keep surface"};
    const char* const shots[] = {"pointsDragged", "filledDragged", "litDragged", "litTurned", "points"};
    std::vector<std::string> first;
    for (const char* threads : {"1", "2", "3", "8"}) {
        replay({"--net", "teapot-index.bpt", "--threads", threads}, lines);
        std::vector<std::string> outputs;
        for (const char* name : shots) outputs.push_back(shot(name));
        outputs.push_back(readWholeFile(directory.path / "out" / "surface.3ds"));
        if (first.empty()) {
            first = outputs;
            continue;
        }
        for (size_t n = 0; n < outputs.size(); ++n)
            EXPECT_TRUE(outputs[n] == first[n]) << threads << " threads: " << (n < 5 ? shots[n] : "surface.3ds");
    }
    EXPECT_FALSE(first[0] == shot("start")) << "the drag moved nothing";
}

TEST_F(Teapot, FilledItLeavesNoUndrawnStripAlongItsSeams) {
    static Model teapot;
    static NetModelSource source;
    buildNetModel(read("teapot-index.bpt"), 0, &teapot, &source);
    const int32_t angles[][2] = {{0, 0}, {300, 90}, {120, 400}};
    for (const auto& angle : angles) {
        resetEverything();
        ASSERT_TRUE(installModel(teapot));
        const StripCoverage coverage = stripCoverage(angle[0], angle[1]);
        EXPECT_EQ(coverage.drawn, 0) << angle[0] << ", " << angle[1];
        EXPECT_GT(coverage.gridsAlone, 100) << angle[0] << ", " << angle[1];
    }
}

// The replay tool's `key c` shows the seams over the lit teapot, tangent ones yellow and
// curvature-continuous ones green, and hides them again; `key t` makes a drag of a shared
// point take the points across its seams along.
TEST_F(Teapot, KeyCShowsTheSeamsAndKeyTKeepsThemTangentInTheReplayTool) {
    std::vector<std::string> lines = kTurn;
    lines.insert(lines.end(), {"key space", "key l", "shot plain", "key c", "shot seams", "key c", "shot hidden"});
    replay({"--net", "teapot-index.bpt"}, lines);
    const std::string plain = shot("plain"), seams = shot("seams");
    EXPECT_TRUE(shot("hidden") == plain);
    auto count = [](const std::string& frame, uint32_t pixel) {
        int32_t n = 0;
        for (size_t at = 0; at + 4 <= frame.size(); at += 4) {
            uint32_t value;
            std::memcpy(&value, frame.data() + at, 4);
            n += value == pixel;
        }
        return n;
    };
    EXPECT_GT(count(seams, 0xFFFFFF00u), 100);  // G1: yellow
    EXPECT_GT(count(seams, 0xFF00FF80u), 100);  // G2: green
    EXPECT_EQ(count(seams, 0xFFFF0000u), 0);    // no G0

    static Model model;
    static NetModelSource source;
    buildNetModel(read("teapot-index.bpt"), 0, &model, &source);
    Target target = sharedLonePoint(model);
    ASSERT_GE(target.point, 0);
    replay({"--net", "teapot-index.bpt"}, {"shot start"});
    ASSERT_TRUE(onItsMarker(shot("start"), &target));
    std::string frames[2];
    for (int keep = 0; keep < 2; ++keep) {
        std::vector<std::string> drag = {keep ? "key t" : "idle 1", "shot before"};
        const std::string at = std::to_string(target.column) + " " + std::to_string(target.row);
        const std::string to = std::to_string(target.column + 12) + " " + std::to_string(target.row - 9);
        drag.insert(drag.end(), {"ldown " + at, "move " + to, "lup " + to, "shot after"});
        replay({"--net", "teapot-index.bpt"}, drag);
        frames[keep] = shot("after");
        EXPECT_FALSE(frames[keep] == shot("before")) << keep;
    }
    EXPECT_FALSE(frames[0] == frames[1]) << "T made no difference to the drag";
}

TEST_F(Teapot, RandomDragsWithTangentsKeptLeaveEveryTangentSeamTangent) {
    static Model teapot;
    static NetModelSource source;
    buildNetModel(read("teapot-index.bpt"), 0, &teapot, &source);
    for (const uint8_t keep : {1, 0}) {
        int32_t broken = 0;
        for (const int32_t angles : {0, 300 + 90 * 512}) {
            resetEverything();
            ASSERT_TRUE(installModel(teapot));
            interaction.keepTangents = keep;
            interaction.angleSourceZ = angles % 512;
            interaction.angleSourceX = angles / 512;
            broken += brokenByRandomDrags(static_cast<uint32_t>(angles) + 7, 40, 30);
        }
        // Left alone, the same drags break some: the check can fail.
        if (keep == 0) {
            EXPECT_GT(broken, 0);
        }
    }
    resetEverything();
}

TEST_F(Teapot, BezierExportMakesOneMeshWithSharedSeamsFromEitherFormat) {
    std::string first;
    for (const char* name : kFiles) {
        ASSERT_EQ(runProgramIn(directory.path, BEZIER_EXPORT_PATH, {name, "--steps", "8", "teapot.obj"}).exitCode, 0);
        const std::string obj = readWholeFile(directory.path / "teapot.obj");
        if (first.empty()) first = obj;
        EXPECT_TRUE(obj == first) << name << " exports another mesh";
    }
    // Fewer vertices than 32 patches of 9 x 9 samples, none of them in one place.
    std::set<std::string> places;
    size_t vertices = 0;
    for (size_t at = first.find("\nv "); at != std::string::npos; at = first.find("\nv ", at + 1)) {
        const size_t end = first.find('\n', at + 1);
        const std::string line = first.substr(at + 3, end - at - 3);
        places.insert(line.substr(0, line.find(' ', line.find(' ', line.find(' ') + 1) + 1)));
        ++vertices;
    }
    EXPECT_LT(vertices, 32u * 81u);
    EXPECT_EQ(places.size(), vertices) << "two vertices in one place: a seam not shared";
    size_t faces = 0;
    for (size_t at = first.find("\nf "); at != std::string::npos; at = first.find("\nf ", at + 1)) ++faces;

    // assimp reads the same triangles from every format, and from glTF the same vertices
    // (its OBJ and STL readers make vertices of their own).
    for (const char* out : {"teapot.glb", "teapot.gltf", "teapot.obj", "teapot.stl"}) {
        ASSERT_EQ(runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"teapot-patches.bpt", "--steps", "8", out}).exitCode, 0);
        const AssimpView view = assimpInfoIn(directory.path, out);
        EXPECT_EQ(view.faces, static_cast<long>(faces)) << out;
        if (std::string(out).find(".gl") != std::string::npos) {
            EXPECT_EQ(view.vertices, static_cast<long>(vertices)) << out;
        }
    }

    ASSERT_EQ(runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"teapot-index.bpt", "teapot.glb"}).exitCode, 0);
    const ProgramRun report = runProgramIn(directory.path, NODE_PROGRAM, {GLTF_VALIDATOR_SCRIPT, "teapot.glb"});
    EXPECT_EQ(report.exitCode, 0) << report.output << report.errors;
}

}  // namespace
