// bezier-export --tolerance E: every patch its own grid, no point of the surface farther
// than E from its triangles (checked densely on the teapot's and random nets' grids), far
// fewer triangles than --steps 64 for the teapot, and one mesh without cracks: its only
// open edges are the samples along the patch edges that no other patch shares.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "chord_check.h"
#include "program_run.h"
#include "replay_runner.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "tessellation/chord_grid.h"

namespace {

NetFile net;
Model model;
NetModelSource source;
PatchGrid grids[kMaxPatches];
char problem[4352];

// The triangles of an OBJ file and how many of its edges only one triangle has.
struct ObjMesh {
    long triangles = 0;
    long openEdges = 0;
    long overusedEdges = 0;  // edges of three triangles or more
};
ObjMesh readObjMesh(const std::string& text) {
    ObjMesh mesh;
    std::map<std::pair<long, long>, int> uses;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("f ", 0) != 0) continue;
        long corner[3];
        if (std::sscanf(line.c_str(), "f %ld/%*d/%*d %ld/%*d/%*d %ld/%*d/%*d", &corner[0], &corner[1], &corner[2]) != 3 &&
            std::sscanf(line.c_str(), "f %ld//%*d %ld//%*d %ld//%*d", &corner[0], &corner[1], &corner[2]) != 3 &&
            std::sscanf(line.c_str(), "f %ld %ld %ld", &corner[0], &corner[1], &corner[2]) != 3) {
            ADD_FAILURE() << line;
            continue;
        }
        ++mesh.triangles;
        for (int e = 0; e < 3; ++e) ++uses[std::minmax(corner[e], corner[(e + 1) % 3])];
    }
    for (const auto& [edge, count] : uses) {
        mesh.openEdges += count == 1;
        mesh.overusedEdges += count > 2;
    }
    return mesh;
}

// The open edges a crack-free mesh has: the samples along every patch edge that no other
// patch shares (and that is not drawn into one point), `counts(p, alongU)` quads each.
template <typename Counts>
long expectedOpenEdges(const Model& m, Counts counts) {
    const int kEdges[4][4] = {{0, 1, 2, 3}, {12, 13, 14, 15}, {0, 4, 8, 12}, {3, 7, 11, 15}};
    std::map<std::vector<int32_t>, int> uses;
    auto key = [&](int32_t p, int e) {
        std::vector<int32_t> forward(4), backward(4);
        for (int i = 0; i < 4; ++i) forward[i] = backward[3 - i] = m.patchPoints[p][kEdges[e][i]];
        return std::min(forward, backward);
    };
    for (int32_t p = 0; p < m.patchCount; ++p) {
        for (int e = 0; e < 4; ++e) ++uses[key(p, e)];
    }
    long open = 0;
    for (int32_t p = 0; p < m.patchCount; ++p) {
        for (int e = 0; e < 4; ++e) {
            const std::vector<int32_t> k = key(p, e);
            if (uses[k] == 1 && !(k[0] == k[1] && k[1] == k[2] && k[2] == k[3])) open += counts(p, e < 2);
        }
    }
    return open;
}

void randomNet(uint32_t seed, int32_t count, NetFile* file) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    *file = NetFile{};
    file->patchCount = count;
    for (int32_t p = 0; p < count; ++p) {
        for (int k = 0; k < 16; ++k) file->patches[p].points[k] = {coordinate(random), coordinate(random), coordinate(random)};
        if (p > 0) {
            for (int row = 0; row < 4; ++row) file->patches[p].points[4 * row] = file->patches[p - 1].points[4 * row + 3];
        }
    }
}

struct Tolerance : ::testing::Test {
    ScratchDirectory directory;
    void SetUp() override {
        const ProgramRun made = runProgramIn(directory.path, NODE_PROGRAM, {TEAPOT_SCRIPT, "."});
        ASSERT_EQ(made.exitCode, 0) << made.errors;
    }
};

TEST_F(Tolerance, NoPointOfTheTeapotOrOfRandomNetsLiesFartherThanTheBound) {
    std::vector<std::pair<std::string, double>> cases = {{"teapot", 0.001}, {"teapot", 0.02}};
    for (uint32_t seed = 1; seed <= 3; ++seed) cases.emplace_back("random" + std::to_string(seed), 0.05);
    for (const auto& [name, tolerance] : cases) {
        if (name == "teapot") {
            ASSERT_TRUE(readNetFile((directory.path / "teapot-index.bpt").c_str(), &net, problem, sizeof problem)) << problem;
        } else {
            randomNet(static_cast<uint32_t>(name.back() - '0'), 3, &net);
        }
        buildNetModel(net, 0, &model, &source);
        int32_t failed = -1;
        ASSERT_TRUE(modelChordGrids(model, tolerance, 1024, grids, &failed)) << name;
        for (int32_t p = 0; p < model.patchCount; ++p) {
            ControlPoint points[16];
            for (int k = 0; k < 16; ++k) points[k] = model.points[model.patchPoints[p][k]];
            EXPECT_LE(chordError(points, grids[p], 6), tolerance) << name << " patch " << p + 1;
        }
    }
}

TEST_F(Tolerance, TheTeapotTakesFewerTrianglesThanSixtyFourStepsAndHasNoCrack) {
    const ProgramRun fine = runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"teapot-index.bpt", "--tolerance", "0.001", "tolerance.obj"});
    ASSERT_EQ(fine.exitCode, 0) << fine.errors;
    ASSERT_EQ(runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"teapot-index.bpt", "--steps", "64", "steps.obj"}).exitCode, 0);
    const ObjMesh byTolerance = readObjMesh(readWholeFile(directory.path / "tolerance.obj"));
    const ObjMesh bySteps = readObjMesh(readWholeFile(directory.path / "steps.obj"));
    std::printf("teapot: %ld triangles at --tolerance 0.001, %ld at --steps 64\n", byTolerance.triangles, bySteps.triangles);
    EXPECT_LT(byTolerance.triangles, bySteps.triangles * 6 / 10);
    EXPECT_GT(byTolerance.triangles, 0);

    ASSERT_TRUE(readNetFile((directory.path / "teapot-index.bpt").c_str(), &net, problem, sizeof problem)) << problem;
    buildNetModel(net, 0, &model, &source);
    int32_t failed = -1;
    ASSERT_TRUE(modelChordGrids(model, 0.001, 1024, grids, &failed));
    EXPECT_EQ(byTolerance.overusedEdges, 0);
    EXPECT_EQ(byTolerance.openEdges,
              expectedOpenEdges(model, [](int32_t p, bool alongU) { return alongU ? grids[p].across : grids[p].down; }));
    EXPECT_EQ(bySteps.openEdges, expectedOpenEdges(model, [](int32_t, bool) { return 64; }));
}

TEST_F(Tolerance, TheCommandLineTakesOneOrTheOther) {
    const struct {
        std::vector<std::string> words;
        const char* says;
    } kCases[] = {{{"teapot-index.bpt", "--tolerance", "0.1", "--steps", "8", "t.obj"}, "--steps and --tolerance: one or the other"},
                  {{"teapot-index.bpt", "--tolerance", "0", "t.obj"}, "--tolerance takes a distance above 0"},
                  {{"teapot-index.bpt", "--tolerance", "0.1", "t.step"}, "--tolerance is for a mesh OUT"},
                  {{"teapot-index.bpt", "--tolerance", "1e-9", "t.obj"}, "needs more than 1024 x 1024 quads"}};
    for (const auto& c : kCases) {
        const ProgramRun run = runProgramIn(directory.path, BEZIER_EXPORT_PATH, c.words);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    }
}

}  // namespace
