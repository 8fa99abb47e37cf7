// bezier-export --up z: the same mesh turned a quarter about x, so that the teapot's z is
// glTF's and OBJ's y (up) and STL holds model space; same triangles, same winding.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "replay_runner.h"

namespace {

struct ObjLines {
    std::vector<float> positions, normals;
    std::vector<std::string> faces;
};

ObjLines readObj(const std::string& text) {
    ObjLines obj;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        float x, y, z;
        if (word == "v" && (words >> x >> y >> z)) obj.positions.insert(obj.positions.end(), {x, y, z});
        if (word == "vn" && (words >> x >> y >> z)) obj.normals.insert(obj.normals.end(), {x, y, z});
        if (word == "f") obj.faces.push_back(line);
    }
    return obj;
}

// (a, b, c) of the default axes is (a, -c, b) with --up z.
void expectTurned(const std::vector<float>& plain, const std::vector<float>& turned) {
    ASSERT_EQ(plain.size(), turned.size());
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); i += 3) {
        ASSERT_EQ(turned[i], plain[i]);
        ASSERT_EQ(turned[i + 1], -plain[i + 2]);
        ASSERT_EQ(turned[i + 2], plain[i + 1]);
    }
}

TEST(ZUp, TheTeapotStandsUpInGltfAndObjAndStlHoldsModelSpace) {
    ScratchDirectory directory;
    ASSERT_EQ(runProgramIn(directory.path, NODE_PROGRAM, {TEAPOT_SCRIPT, "."}).exitCode, 0);
    for (const char* out : {"plain.obj", "plain.stl"}) {
        ASSERT_EQ(runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"teapot-index.bpt", "--steps", "6", out}).exitCode, 0);
    }
    for (const char* out : {"up.obj", "up.stl"}) {
        ASSERT_EQ(runProgramIn(directory.path, BEZIER_EXPORT_PATH, {"teapot-index.bpt", "--steps", "6", "--up", "z", out}).exitCode, 0);
    }
    const ObjLines plain = readObj(readWholeFile(directory.path / "plain.obj"));
    const ObjLines up = readObj(readWholeFile(directory.path / "up.obj"));
    expectTurned(plain.positions, up.positions);
    expectTurned(plain.normals, up.normals);
    EXPECT_EQ(plain.faces, up.faces);  // the same triangles, turning the same way
    // Upright: the bottom (z 0 of the teapot) is the lowest y, the knob's top (3.15) the highest.
    float low = 1e9f, high = -1e9f;
    for (size_t i = 1; i < up.positions.size(); i += 3) low = std::min(low, up.positions[i]), high = std::max(high, up.positions[i]);
    EXPECT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 3.15f);

    // STL: 50 bytes a triangle after 84 bytes of header and count; the default's (x, z, -y)
    // of model space becomes (x, y, z).
    const std::string a = readWholeFile(directory.path / "plain.stl"), b = readWholeFile(directory.path / "up.stl");
    ASSERT_EQ(a.size(), b.size());
    std::vector<float> modelFromPlain, modelFromUp;
    for (size_t at = 84; at + 50 <= a.size(); at += 50) {
        for (int value = 0; value < 12; value += 3) {  // the normal and the three corners
            float p[3], q[3];
            std::memcpy(p, a.data() + at + 4 * value, sizeof p);
            std::memcpy(q, b.data() + at + 4 * value, sizeof q);
            modelFromPlain.insert(modelFromPlain.end(), {p[0], -p[2] + 0.0f, p[1]});
            modelFromUp.insert(modelFromUp.end(), {q[0], q[1], q[2]});
        }
    }
    EXPECT_EQ(modelFromPlain, modelFromUp);
}

TEST(ZUp, OnlyAMeshTakesIt) {
    ScratchDirectory directory;
    writeWholeFile(directory.path / "net.bpt", "1\n3 3\n");  // never read: the command line is wrong first
    for (const std::vector<std::string>& words : {std::vector<std::string>{"net.bpt", "--up", "z", "net.step"},
                                                  std::vector<std::string>{"net.bpt", "--up", "x", "net.glb"}}) {
        const ProgramRun run = runProgramIn(directory.path, BEZIER_EXPORT_PATH, words);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(words[2] == "z" ? "--up z is for a mesh OUT" : "--up takes z or view, not 'x'"),
                  std::string::npos)
            << run.errors;
    }
}

}  // namespace
