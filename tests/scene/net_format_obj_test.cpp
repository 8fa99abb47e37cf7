// Free-form OBJ as a net file: a net through it and back has the same points, bit for
// bit, shared points one "v" line; the forms other programs write read the same; anything
// but whole bicubic Bezier patches is refused with its line.

#include "scene/net_format_obj.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "scene/net_file_fixture.h"

#include "scene/net_model.h"

namespace {

struct FreeFormObj : NetFileFixture {
    void SetUp() override { makeFolder("net.obj"); }
    std::string format(const NetFile& net) {
        static char text[kMaxNetFileText];
        return std::string(text, formatNetFile(net, text, sizeof text));
    }
};

// `count` patches of random floats of every size; each patch after the first shares its
// column u = 0 with the one before, so that points are shared.
void randomNet(uint32_t seed, int32_t count, NetFile* net) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> bits;
    net->patchCount = count;
    net->format = NetFormat::Patches;
    for (int32_t p = 0; p < count; ++p) {
        for (int k = 0; k < kPointCount; ++k) {
            float c[3];
            for (float& v : c) {
                do {
                    const uint32_t b = bits(random);
                    std::memcpy(&v, &b, sizeof v);
                } while (!std::isfinite(v));
            }
            net->patches[p].points[k] = {c[0], c[1], c[2]};
        }
        if (p > 0) {
            for (int row = 0; row < 4; ++row) net->patches[p].points[4 * row] = net->patches[p - 1].points[4 * row + 3];
        }
    }
}

TEST_F(FreeFormObj, ANetThroughItAndBackHasItsPointsBitForBitSharedPointsOnce) {
    static NetFile net, obj;
    static Model model;
    NetModelSource source;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        randomNet(seed, static_cast<int32_t>(seed), &net);
        buildNetModel(net, 0, &model, &source);
        freeFormNetOf(model, &obj);
        const std::string text = format(obj);
        write(text);
        ASSERT_TRUE(read()) << problem;
        EXPECT_EQ(file.format, NetFormat::FreeForm);
        ASSERT_EQ(file.patchCount, net.patchCount);
        EXPECT_EQ(file.vertexCount, model.pointCount);  // 16 + 12 per further patch
        EXPECT_EQ(std::memcmp(file.patches, net.patches, sizeof(NetPatch) * static_cast<size_t>(net.patchCount)), 0);
        EXPECT_EQ(format(file), text);  // and saved again, the same text
    }
}

TEST_F(FreeFormObj, TheFormsOtherProgramsWriteReadAlike) {
    std::string points;
    for (int k = 0; k < 16; ++k) points += "v " + std::to_string(k % 4) + " " + std::to_string(k / 4) + " " + std::to_string(k % 3) + "\n";
    std::string numbers;
    for (int k = 1; k <= 16; ++k) (numbers += " ") += std::to_string(k);
    write(points + "cstype bezier\ndeg 3 3\nsurf 0 1 0 1" + numbers + "\nparm u 0 1\nparm v 0 1\nend\n");
    ASSERT_TRUE(read()) << problem;
    const NetPatch plain = file.patches[0];
    std::string relative;  // vertex 1 is the 16th back
    for (int k = 16; k >= 1; --k) (relative += " -") += std::to_string(k);
    std::string slashed;
    for (int k = 1; k <= 16; ++k) ((slashed += " ") += std::to_string(k)) += (k % 2 ? "/1/1" : "//1");
    std::string shifted;
    for (int k = 2; k <= 17; ++k) (shifted += " ") += std::to_string(k);
    const std::string forms[] = {
        // comments, names, weights of 1, texture coordinates and normals aside
        "# made elsewhere\no teapot\ng body\n" + points + "v 0 0 0 1\nvt 0 0\nvn 0 0 1\ns off\ncstype bezier # the basis\n"
            "deg 3 3\nsurf 0 1 0 1" + numbers + "\nparm u 0 1\nparm v 0 1\nend\n",
        // numbers counted back from the last vertex
        points + "cstype bezier\ndeg 3 3\nsurf 0 1 0 1" + relative + "\nend\n",
        // references with texture and normal numbers; a line continued
        points + "vt 0 0\nvn 0 0 1\ncstype bezier\ndeg 3 3\nsurf 0 1 0 1 \\\n" + slashed + "\nparm u 0.0 1.0\nend\n",
        // Windows line ends, and a vertex no patch uses
        "v 9 9 9\r\n" + points + "cstype bezier\r\ndeg 3 3\r\nsurf 0 1 0 1" + shifted + "\r\nend\r\n",
    };
    for (const std::string& text : forms) {
        write(text);
        ASSERT_TRUE(read()) << problem << "\n" << text;
        EXPECT_EQ(std::memcmp(&file.patches[0], &plain, sizeof plain), 0) << text;
    }
}

TEST_F(FreeFormObj, AnythingButWholeBicubicBezierPatchesIsRefusedWithItsLine) {
    std::string points;
    for (int k = 0; k < 16; ++k) points += "v 0 0 " + std::to_string(k) + "\n";
    std::string numbers;
    for (int k = 1; k <= 16; ++k) (numbers += " ") += std::to_string(k);
    const std::string head = points + "cstype bezier\ndeg 3 3\n";  // lines 1..18
    const FaultCase kCases[] = {
        {points + "f 1 2 3\n", 17, "\"f\" is part of a mesh"},
        {points + "cstype rat bezier\n", 17, "cstype rat ...: only Bezier surfaces"},
        {points + "cstype bspline\n", 17, "cstype bspline: only Bezier surfaces"},
        {points + "cstype bezier\ndeg 2 2\n", 18, "deg 2 ...: only bicubic patches"},
        {points + "surf 0 1 0 1" + numbers + "\n", 17, "a surf before \"cstype bezier\" and \"deg 3 3\""},
        {head + "surf 0 0.5 0 1" + numbers + "\nend\n", 19, "a surf must cover its whole patch"},
        {head + "surf 0 1 0 1 1 2 3\nend\n", 19, "16 control points; this has 7 values"},
        {head + "surf 0 1 0 1" + numbers + " 17\nend\n", 19, "\"surf\" with more values than a Bezier patch has"},
        {head + "surf 0 1 0 1" + numbers + "\nparm u 0 0.5 1\nend\n", 20, "\"parm u 0 1\""},
        {head + "surf 0 1 0 1" + numbers + "\ntrim 0 1 1\nend\n", 20, "\"trim\" trims a surface"},
        {head + "surf 0 1 0 1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 40\nend\n", 19, "vertex 40 is not among the file's 16 vertices"},
        {head + "surf 0 1 0 1 -17 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\nend\n", 19, "goes back beyond the 16 vertices"},
        {head + "surf 0 1 0 1" + numbers + "\n", 19, "the file ends inside the surf of line 19"},
        {head + "end\n", 19, "end without a surf"},
        {points, 16, "the file holds no Bezier patch"},
        {"v 1 2 3 2\n", 1, "a vertex of weight 2 is a rational point"},
        {"v 1 2\n", 1, "a vertex is \"v x y z\""},
        {"v 1 2 nan\n", 1, "nan"},
        {head + "curv 0 1 1 2 3 4\n", 19, "\"curv\" is not a statement of Bezier patches"},
    };
    for (const FaultCase& c : kCases) expectFault(c);
}

}  // namespace
