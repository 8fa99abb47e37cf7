// bezier-export's STEP and IGES: a net through either and back gives its points again;
// the kernel reading the files by itself sees one B-spline face per patch, sewn where
// seams are shared; degree 3 or lower surfaces of other layouts become patches that lie
// on them; what patches cannot hold exactly is refused with the reason, or approximated
// within the bound given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "program_run.h"
#include "replay_runner.h"
#include "scene/net_file.h"

namespace {

NetFile net, back;
char problem[4352];

const NetFile& readNet(const std::filesystem::path& path, NetFile* file) {
    EXPECT_TRUE(readNetFile(path.c_str(), file, problem, sizeof problem)) << problem;
    return *file;
}

void writeNet(const std::filesystem::path& path, const NetFile& file) {
    static char text[kMaxNetFileText];
    writeWholeFile(path, std::string(text, formatNetFile(file, text, sizeof text)));
}

// `count` patches of random points (some far out, some tiny), each patch's last column
// the next one's first, so that seams are shared.
void randomNet(uint32_t seed, int32_t count, NetFile* file) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-1000, 1000);
    *file = NetFile{};
    file->patchCount = count;
    file->format = NetFormat::Patches;
    for (int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 16; ++k) {
            const float scale = (k % 5 == 0) ? 1e-3f : 1.0f;
            file->patches[i].points[k] = {scale * coordinate(random), coordinate(random), coordinate(random)};
        }
        if (i > 0) {
            for (int row = 0; row < 4; ++row) file->patches[i].points[4 * row] = file->patches[i - 1].points[4 * row + 3];
        }
    }
}

double largestGap(const NetFile& a, const NetFile& b) {
    double gap = 0;
    for (int32_t i = 0; i < std::min(a.patchCount, b.patchCount); ++i) {
        for (int k = 0; k < 16; ++k) {
            const ControlPoint &p = a.patches[i].points[k], &q = b.patches[i].points[k];
            gap = std::max({gap, std::fabs(double(p.x) - q.x), std::fabs(double(p.y) - q.y), std::fabs(double(p.z) - q.z)});
        }
    }
    return gap;
}

double sizeOf(const NetFile& file) {
    double size = 0;
    for (int32_t i = 0; i < file.patchCount; ++i) {
        for (const ControlPoint& p : file.patches[i].points) size = std::max({size, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    }
    return size;
}

struct CadExchange : ::testing::Test {
    ScratchDirectory directory;

    ProgramRun exportTo(const std::vector<std::string>& words) { return runProgramIn(directory.path, BEZIER_EXPORT_PATH, words); }
    std::string fixture(const std::vector<std::string>& words) {
        const ProgramRun run = runProgramIn(directory.path, CAD_FIXTURE_PATH, words);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        return run.output;
    }
    void makeTeapot() {
        ASSERT_STRNE(NODE_PROGRAM, "") << "node is needed";
        const ProgramRun made = runProgramIn(directory.path, NODE_PROGRAM, {TEAPOT_SCRIPT, "."});
        ASSERT_EQ(made.exitCode, 0) << made.errors << " (run: cd tests && npm ci)";
    }
};

TEST_F(CadExchange, ANetThroughStepOrIgesAndBackHasItsPoints) {
    makeTeapot();
    readNet(directory.path / "teapot-patches.bpt", &net);
    net.patchCount = 1;
    writeNet(directory.path / "one.bpt", net);
    std::vector<std::string> nets = {"teapot-index.bpt", "one.bpt"};
    for (uint32_t seed : {1u, 2u, 3u}) {
        randomNet(seed, static_cast<int32_t>(seed * 3), &net);
        nets.push_back("random" + std::to_string(seed) + ".bpt");
        writeNet(directory.path / nets.back(), net);
    }
    for (const std::string& name : nets) {
        readNet(directory.path / name, &net);
        for (const char* cad : {"net.step", "net.stp", "net.igs", "net.iges"}) {
            SCOPED_TRACE(name + " through " + cad);
            ASSERT_EQ(exportTo({name, cad}).exitCode, 0);
            const ProgramRun read = exportTo({cad, "back.bpt"});
            ASSERT_EQ(read.exitCode, 0) << read.errors;
            EXPECT_EQ(read.errors, "");
            readNet(directory.path / "back.bpt", &back);
            ASSERT_EQ(back.patchCount, net.patchCount);
            EXPECT_LE(largestGap(net, back), 1e-12 * sizeOf(net));
            // The shared points are one vertex again.
            if (name == "teapot-index.bpt") {
                EXPECT_EQ(back.vertexCount, 290);
            }
        }
    }
}

TEST_F(CadExchange, TheKernelReadsOneBsplineFacePerPatchSewnAlongSharedSeams) {
    makeTeapot();
    randomNet(7, 2, &net);
    writeNet(directory.path / "two.bpt", net);
    for (const char* cad : {"teapot.step", "teapot.igs"}) {
        ASSERT_EQ(exportTo({"teapot-index.bpt", cad}).exitCode, 0);
        const std::string seen = fixture({"faces", cad});
        EXPECT_NE(seen.find("faces 32 "), std::string::npos) << cad << ": " << seen;
        EXPECT_NE(seen.find("bsplines 32"), std::string::npos) << cad << ": " << seen;
    }
    // Two patches with a common column: seven edges, not eight.
    ASSERT_EQ(exportTo({"two.bpt", "two.step"}).exitCode, 0);
    EXPECT_NE(fixture({"faces", "two.step"}).find("faces 2 shells 1 bsplines 2 edges 7"), std::string::npos);
}

TEST_F(CadExchange, SurfacesOfDegreeThreeOrLessBecomePatchesOnThem) {
    const struct {
        const char* kind;
        int32_t patches;
    } kCases[] = {{"quadratic", 6}, {"bezier", 1}, {"segment", 1}};
    for (const auto& c : kCases) {
        for (const char* cad : {"in.step", "in.igs"}) {
            SCOPED_TRACE(std::string(c.kind) + " " + cad);
            fixture({"write", c.kind, cad});
            const ProgramRun read = exportTo({cad, "out.bpt"});
            ASSERT_EQ(read.exitCode, 0) << read.errors;
            EXPECT_EQ(read.errors, "");
            int patches = 0;
            double distance = 1;
            ASSERT_EQ(std::sscanf(fixture({"distance", c.kind, "out.bpt"}).c_str(), "patches %d distance %lf", &patches, &distance), 2);
            EXPECT_EQ(patches, c.patches);
            EXPECT_LE(distance, 1e-5);  // the float rounding of poles of size 40, at most
        }
    }
}

TEST_F(CadExchange, WhatPatchesCannotHoldIsRefusedWithTheReasonOrApproximatedWithinTheBound) {
    const struct {
        const char* kind;
        const char* reason;
        bool approximable;
    } kCases[] = {{"rational", "a rational B-spline surface", true},
                  {"quintic", "degree 5 x 5, above 3", true},
                  {"plane", "a plane, not a B-spline or Bezier surface", true},
                  {"trimmed", "it is trimmed", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        fixture({"write", c.kind, "in.step"});
        const ProgramRun refused = exportTo({"in.step", "out.bpt"});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.errors.find("in.step: face 1: "), std::string::npos) << refused.errors;
        EXPECT_NE(refused.errors.find(c.reason), std::string::npos) << refused.errors;
        EXPECT_FALSE(std::filesystem::exists(directory.path / "out.bpt"));

        const ProgramRun approximated = exportTo({"in.step", "--approximate", "0.001", "out.bpt"});
        if (!c.approximable) {
            EXPECT_EQ(approximated.exitCode, 2);
            EXPECT_NE(approximated.errors.find(c.reason), std::string::npos) << approximated.errors;
            continue;
        }
        ASSERT_EQ(approximated.exitCode, 0) << approximated.errors;
        EXPECT_NE(approximated.errors.find("in.step: face 1: approximated"), std::string::npos) << approximated.errors;
        double distance = 1;
        int patches = 0;
        ASSERT_EQ(std::sscanf(fixture({"distance", c.kind, "out.bpt"}).c_str(), "patches %d distance %lf", &patches, &distance), 2);
        EXPECT_LE(distance, 0.001);
        std::filesystem::remove(directory.path / "out.bpt");
    }
}

TEST_F(CadExchange, AFileTheKernelCannotReadOrAnApproximationOfANetIsAnError) {
    writeWholeFile(directory.path / "junk.step", "not a STEP file\n");
    writeWholeFile(directory.path / "junk.igs", "");
    const struct {
        std::vector<std::string> words;
        const char* said;
    } kCases[] = {{{"junk.step", "out.bpt"}, "junk.step: not a STEP file that can be read"},
                  {{"junk.igs", "out.obj"}, "junk.igs: the file holds no surface"},
                  {{"missing.stp", "out.bpt"}, "missing.stp: not a STEP file that can be read"},
                  {{"junk.bpt", "--approximate", "0.1", "out.step"}, "--approximate is for a STEP or IGES FILE"},
                  {{"junk.step", "--approximate", "-1", "out.bpt"}, "--approximate takes a number above 0"}};
    for (const auto& c : kCases) {
        const ProgramRun run = exportTo(c.words);
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    }
}

TEST_F(CadExchange, TheTeapotAsFreeFormObjIsTheSameNetToTheViewerAndBack) {
    makeTeapot();
    ASSERT_EQ(exportTo({"teapot-index.bpt", "--free-form", "teapot.obj"}).exitCode, 0);
    const std::string obj = readWholeFile(directory.path / "teapot.obj");
    size_t vertexLines = 0, surfaces = 0;
    for (size_t at = obj.find("\nv "); at != std::string::npos; at = obj.find("\nv ", at + 1)) ++vertexLines;
    for (size_t at = obj.find("surf 0 1 0 1 "); at != std::string::npos; at = obj.find("surf 0 1 0 1 ", at + 1)) ++surfaces;
    EXPECT_EQ(vertexLines, 290u);  // each shared point once
    EXPECT_EQ(surfaces, 32u);
    ASSERT_EQ(exportTo({"teapot.obj", "back.bpt"}).exitCode, 0);
    readNet(directory.path / "teapot-index.bpt", &net);
    readNet(directory.path / "back.bpt", &back);
    ASSERT_EQ(back.patchCount, 32);
    EXPECT_EQ(std::memcmp(back.patches, net.patches, sizeof(NetPatch) * 32), 0);
    // The replay tool opens it as the same model: the same frames, turned and filled.
    writeWholeFile(directory.path / "script.txt", "key space\nrdown 0 0\nmove 300 90\nrup 300 90\nshot turned\n");
    for (const char* name : {"teapot-index.bpt", "teapot.obj"}) {
        const ReplayRun run = runReplayTool({"--net", name, "script.txt", std::string("out-") + name}, directory.path);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    EXPECT_EQ(readWholeFile(directory.path / "out-teapot.obj" / "turned.bgra"),
              readWholeFile(directory.path / "out-teapot-index.bpt" / "turned.bgra"));
    const ProgramRun wrong = exportTo({"teapot.obj", "--free-form", "teapot.glb"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.errors.find("--free-form is for an .obj OUT"), std::string::npos) << wrong.errors;
}

}  // namespace
