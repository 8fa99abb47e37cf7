#include "scene/net_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "scene/net_file_fixture.h"

namespace {

struct NetFileTest : NetFileFixture {
    void SetUp() override { makeFolder("net.bpt"); }

    // Formats `net` with the module's own writer and reads it back.
    void roundTrip(const NetFile& net) {
        static char text[kMaxNetFileText];
        // The return value is the text's length, with 0 meaning that it did not fit; the text is
        // cut by that length, not by a terminating zero.
        const size_t size = formatNetFile(net, text, sizeof text);
        ASSERT_GT(size, 0u);
        write(std::string(text, size));
        ASSERT_TRUE(read()) << problem;
    }
};

// Gives one patch without the leading patch count, which the caller puts in front. It is 17 lines
// long, the degrees and then 16 points, and the line numbers expected of the faults are counted
// from that.
std::string patchText(const std::string& degrees = "3 3") {
    std::string text = degrees + "\n";
    for (int k = 0; k < 16; ++k) text += std::to_string(k) + " " + std::to_string(-k) + " 0.5\n";
    return text;
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST_F(NetFileTest, EveryFloatReadsBackToTheSameBits) {
    // The awkward ones by name, then random bit patterns of every finite float.
    std::vector<float> values = {0.0f, -0.0f, 1.4f, -44.8f, 0.1f, FLT_MAX, -FLT_MAX,
                                 FLT_MIN, std::nextafter(FLT_MIN, 0.0f), FLT_TRUE_MIN,
                                 -FLT_TRUE_MIN, 16777217.0f, std::nextafter(1.0f, 2.0f),
                                 1e30f, 3.0e-39f, 123456789.0f, 0.3333333f};
    std::mt19937 random(11);
    // Fills up to exactly the number of coordinates in a full file, three for each of 16 points
    // per patch, so the loops below use up the vector without running past its end.
    while (values.size() < 16 * kMaxNetPatches * 3u) {
        // The generator's result type may be wider than 32 bits, and bit_cast needs equal sizes,
        // hence the cast first. Infinities and NaNs are dropped because the reader refuses them.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }
    NetFile net{};
    net.patchCount = kMaxNetPatches;
    size_t next = 0;
    for (NetPatch& patch : net.patches) {
        for (ControlPoint& point : patch.points) {
            point = {values[next], values[next + 1], values[next + 2]};
            next += 3;
        }
    }
    roundTrip(net);
    // The count is asserted before the loops, so a failed round trip stops here and does not
    // report thousands of points.
    ASSERT_EQ(file.patchCount, kMaxNetPatches);
    for (int p = 0; p < kMaxNetPatches; ++p) {
        for (int k = 0; k < 16; ++k) {
            const ControlPoint& want = net.patches[p].points[k];
            const ControlPoint& got = file.patches[p].points[k];
            ASSERT_EQ(bits(got.x), bits(want.x)) << "patch " << p << " point " << k;
            ASSERT_EQ(bits(got.y), bits(want.y)) << "patch " << p << " point " << k;
            ASSERT_EQ(bits(got.z), bits(want.z)) << "patch " << p << " point " << k;
        }
    }
}

TEST_F(NetFileTest, TheLongestValuesStillFitTheStatedRoom) {
    // Nine digits, a sign, a point and a two-digit negative exponent in every value.
    NetFile net{};
    net.patchCount = kMaxNetPatches;
    for (NetPatch& patch : net.patches) {
        for (ControlPoint& point : patch.points) point = {-1.17549435e-38f, -1.17549435e-38f, -1.17549435e-38f};
    }
    static char text[kMaxNetFileText];
    // The file has the most patches allowed, so this checks that kMaxNetFileText is room enough
    // for long values in every place.
    EXPECT_GT(formatNetFile(net, text, sizeof text), 0u);
    EXPECT_EQ(formatNetFile(net, text, 100), 0u);  // too little room: nothing claimed
}

TEST_F(NetFileTest, WritesTheShortestFormRowByRow) {
    NetFile net{};
    net.patchCount = 1;
    for (int k = 0; k < 16; ++k) net.patches[0].points[k] = {static_cast<float>(k), 1.4f, -44.8f};
    static char text[kMaxNetFileText];
    // The string copies from `text` only after both arguments are evaluated, so it sees the
    // finished text whichever argument comes first.
    const std::string written(text, formatNetFile(net, text, sizeof text));
    // The 30 characters are 6 for the count and the degrees and 12 for each of two points. 1.4f
    // must come out as 1.4, not as the longer decimal expansion of the float.
    EXPECT_EQ(written.substr(0, 30), "1\n3 3\n0 1.4 -44.8\n1 1.4 -44.8\n");
    EXPECT_EQ(written.substr(written.size() - 14), "\n15 1.4 -44.8\n");
}

TEST_F(NetFileTest, ReadsBlankLinesCrLfTabsAndSigns) {
    // Patch 0 mixes blank lines, tabs, CRLF, plus signs and exponents; patch 1 is plain but
    // follows blank lines and ends without a newline.
    std::string good = "\r\n  2 \r\n\r\n3\t3\r\n";
    for (int k = 0; k < 16; ++k) good += "\t+" + std::to_string(k) + ".25  -1e1 \t 0\r\n\r\n";
    good += "\n\n 3  3 \n";
    for (int k = 0; k < 16; ++k) good += "1 2 3" + std::string(k == 15 ? "" : "\n");
    write(good);  // no line end after the last value
    ASSERT_TRUE(read()) << problem;
    ASSERT_EQ(file.patchCount, 2);
    // Point 7 was written as "+7.25  -1e1 0". All the expected values are exact in a float, so
    // plain equality will do.
    EXPECT_EQ(file.patches[0].points[7].x, 7.25f);
    EXPECT_EQ(file.patches[0].points[7].y, -10.0f);
    EXPECT_EQ(file.patches[0].points[7].z, 0.0f);
    // This value is the very last character of the file, so it shows that an unfinished last line
    // is still read.
    EXPECT_EQ(file.patches[1].points[15].z, 3.0f);
}

TEST_F(NetFileTest, EachFaultNamesItsLine) {
    const std::string patch = patchText();
    const std::string fifteenPoints = patch.substr(0, patch.rfind("\n15 ") + 1);
    const FaultCase cases[] = {
        {"", 1, "the file is empty"},
        {"\n\n", 1, "the file is empty"},
        {"one\n" + patch, 1, "number of patches"},
        {"1 1\n" + patch, 1, "number of patches"},
        {"-1\n", 1, "number of patches"},
        {"1025\n", 1, "at most 1024"},
        {"1\n" + patchText("3 2"), 2, "only bicubic"},
        {"1\n" + patchText("2 2"), 2, "degrees 2 2"},
        {"1\n" + patchText("3"), 2, "two degrees"},
        {"1\n1 2 3\n", 2, "two degrees"},
        {"2\n" + patch, 18, "ends after 1 of the 2 patches"},
        {"2\n" + patch + "\n3 3\n\n", 20, "ends in patch 2 of the 2"},
        {"1\n" + fifteenPoints, 17, "ends in patch 1 of the 1"},
        {"1\n" + patch + patch, 19, "more than the 1 patch the first"},
        {"2\n" + patch + patch + "4 5 6\n", 36, "more than the 2 patches"},
        {"1\n3 3\n1 2\n", 3, "this line has 2"},
        {"1\n3 3\n1 2 3 4\n", 3, "this line has 4"},
        {"1\n3 3\n1 2 3 4 5 6\n", 3, "this line has 6"},
        {"1\n3 3\n1 nan 3\n", 3, "nan is not a finite number"},
        {"1\n3 3\n1 2 -inf\n", 3, "-inf is not a finite number"},
        {"1\n3 3\n1e39 2 3\n", 3, "1e39 does not fit a float"},
        {"1\n3 3\n1 -3.5e38 3\n", 3, "-3.5e38 does not fit a float"},
        {"1\n3 3\n1 2 1e-50\n", 3, "1e-50 does not fit a float"},
        {"1\n3 3\n1 2 1.5x\n", 3, "\"1.5x\" is not a number"},
        {"1\n3 3\n1 2 0x10\n", 3, "\"0x10\" is not a number"},
        {"1\n3 3\n1 ++2 3\n", 3, "\"++2\" is not a number"},
        // Bytes that are no part of the format, wherever they are: a NUL inside a number
        // would otherwise end it early, and a save would drop what followed.
        {"1\n3 3\n1 2 \x01\x02\n", 3, "byte 0x01, a control character, where a net file has text"},
        {"1\n3 3\n0 0 0\n1 " + std::string("-1\0" "00", 5) + " 0.5\n", 4, "byte 0x00, a control character"},
        {"1\n3 3\n1 2\v3\n", 3, "byte 0x0B, a control character"},
        {"1\n3 3\n1 2 3\x7f\n", 3, "byte 0x7F, a control character"},
        {"1\n3 3\r1 2 3\n", 2, "a carriage return without a line feed after it"},
        {"1\n" + patch + "\r", 19, "a carriage return without a line feed after it"},
        {"1\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n16\n1, 2,\f3\n", 4, "byte 0x0C, a control character"},
        {"1\n3 3\n1 2 " + std::string(300, '1') + "\n", 3, "more than 255 characters"},
        // Each value short enough, the line's one comma field longer than a value.
        {"1\n3 3\n" + std::string(200, '1') + " " + std::string(200, '2') + " 3\n", 3, "does not fit a float"},
        {"1\r\n\r\n3 3\r\n1,5 2 3\r\n", 4, "\"1,5\" is not a number"},
    };
    for (const FaultCase& c : cases) expectFault(c);
}

TEST_F(NetFileTest, OnlyARegularFileIsReadAndAnythingElseIsRefusedAtOnce) {
    const std::string missing = (directory / "missing.bpt").string();
    const std::string folder = (directory / "folder.bpt").string();
    const std::string fifo = (directory / "fifo.bpt").string();
    std::filesystem::create_directory(folder);
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opened it
    // that way would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {missing, missing + ": cannot be opened: No such file or directory"},
        {folder, folder + ": is a directory, not a net file"},
        {fifo, fifo + ": is a FIFO (named pipe), not a net file"},  // with no writer: no wait
        {"/dev/zero", "/dev/zero: is a device, not a net file"},
    };
    for (const auto& c : cases) {
        // Calls the reader directly because read() is tied to the fixture's own path. The whole
        // message is compared here, since these refusals carry no line number.
        EXPECT_FALSE(readNetFile(c.path.c_str(), &file, problem, sizeof problem)) << c.path;
        EXPECT_EQ(std::string(problem), c.says);
    }
}

// The index format: a patch table of vertex numbers, then the vertex table.
std::string tableText(int base, const std::string& comma = ", ") {
    // Patch p takes the numbers from 4p + base to 4p + 15 + base, so the two patches share three
    // rows of four. Counted from 0 they use vertices 0 to 19, and vertex 20 is left over.
    std::string text = "2\n";
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 16; ++k) text += std::to_string(p * 4 + k + base) + (k < 15 ? comma : "\n");
    }
    text += "21\n";  // the last vertex is used by no patch
    for (int v = 0; v < 21; ++v) text += std::to_string(v) + ".5" + comma + "-" + std::to_string(v) + comma + "1e1\n";
    return text;
}

TEST_F(NetFileTest, ReadsTheIndexFormatCountingFromOneOrFromZero) {
    const struct {
        std::string text;
        int base;
    } cases[] = {
        {tableText(1), 1},
        {tableText(0), 0},
        {tableText(1, ","), 1},
        {"\r\n" + tableText(0, " \t,\t ") + "\r\n\r\n", 0},
    };
    for (const auto& c : cases) {
        write(c.text);
        ASSERT_TRUE(read()) << problem;
        EXPECT_EQ(file.format, NetFormat::Indexed);
        // The file does not state its base; the reader has to find it from the numbers themselves.
        EXPECT_EQ(file.numberBase, c.base);
        ASSERT_EQ(file.patchCount, 2);
        ASSERT_EQ(file.vertexCount, 21);
        // Stored numbers count from 0 whatever the file's base: with base 1 the text says 5 here
        // and the reader keeps 4.
        EXPECT_EQ(file.patchVertices[1][0], 4);
        EXPECT_EQ(file.vertices[20].x, 20.5f);
        // Each patch's points are its vertices: patch 1 begins where patch 0's second row does.
        EXPECT_EQ(file.patches[1].points[0].x, 4.5f);
        EXPECT_EQ(file.patches[1].points[15].y, -19.0f);
        EXPECT_EQ(bits(file.patches[0].points[4].z), bits(file.patches[1].points[0].z));
    }
}

TEST_F(NetFileTest, TheIndexFormatIsWrittenBackWithItsBaseItsOrderAndItsUnusedVertices) {
    write(tableText(1, ","));
    ASSERT_TRUE(read()) << problem;
    file.vertices[7] = {0.1f, -0.0f, 3.4e38f};  // a moved vertex
    // Patches hold copies of their vertices' positions. Without this step, patches 0 and 1 would
    // keep the old place of vertex 7, and the comparison with the patches read back would fail.
    resolveNetPatches(&file);
    static char text[kMaxNetFileText];
    const std::string written(text, formatNetFile(file, text, sizeof text));
    // The numbers are written from 1 again, as they were read, while the separator becomes ", "
    // although the source had bare commas.
    EXPECT_EQ(written.substr(0, 62), "2\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n5, 6, ");
    EXPECT_NE(written.find("\n21\n0.5, -0, 10\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n0.1, -0, 3.4e+38\n"), std::string::npos) << written;
    EXPECT_EQ(written.substr(written.size() - 15), "\n20.5, -20, 10\n");
    static NetFile before;
    // read() overwrites `file`, so what was written has to be kept aside for the comparison.
    before = file;
    write(written);
    ASSERT_TRUE(read()) << problem;
    EXPECT_EQ(file.numberBase, 1);
    // Compares the whole array, so the entries after the 21 vertices in use must agree as well.
    EXPECT_EQ(std::memcmp(file.vertices, before.vertices, sizeof file.vertices), 0);
    EXPECT_EQ(std::memcmp(file.patches, before.patches, 2 * sizeof(NetPatch)), 0);
    // Writing what was read back must give the same text again; `written` is its own copy, so
    // reusing the buffer does not touch it.
    EXPECT_EQ(std::string(text, formatNetFile(file, text, sizeof text)), written);
}

TEST_F(NetFileTest, EachFaultOfTheIndexFormatNamesItsLine) {
    const std::string row = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n";
    std::string vertices = "16\n";
    for (int v = 0; v < 16; ++v) vertices += "1, 2, 3\n";
    const std::string good = "1\n" + row + vertices;
    std::string longField;  // 300 short values in one field: longer than any one value
    for (int i = 0; i < 300; ++i) longField += "1 ";
    const FaultCase cases[] = {
        {"1\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n", 2, "two degrees"},  // 15: neither format
        {"2\n" + row + "1,2,3\n", 3, "this line has 3"},
        {"2\n" + row + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n", 3, "this line has 17"},
        {"2\n" + row + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,,16\n", 3, "commas do not separate"},
        {"2\n" + row + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15 16\n", 3, "commas do not separate"},
        {"2\n" + row + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,\n", 3, "commas do not separate"},
        {"2\n" + row + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15," + longField + "\n", 3, "commas do not separate"},
        {"1\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,-1\n", 2, "\"-1\" is not a vertex number"},
        {"1\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,x\n", 2, "\"x\" is not a vertex number"},
        {"1\n" + row + row + vertices, 3, "more than the 1 patch the first"},
        {"1\n" + row + "16 1\n", 3, "number of vertices alone"},
        {"1\n" + row + "16384000\n", 3, "at most 16384"},
        {"1\n" + row + "15\n", 2, "vertex 16 is not in the table of 15 vertices"},
        {"2\n" + row + "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,17\n" + vertices, 3,
         "vertex 17 is not in the table of 16 vertices"},  // counting from 0: 0..15
        {"1\n" + row + "16\n1, 2\n", 4, "this line has 2"},
        {"1\n" + row + "16\n1 2 3\n", 4, "commas do not separate"},
        {"1\n" + row + "16\n1, nan, 3\n", 4, "nan is not a finite number"},
        {"1\n" + row + "16\n1, 2, 1e39\n", 4, "1e39 does not fit a float"},
        {"1\n" + row + "16\n1, 2, 3\n\n", 4, "ends after 1 of the 16 vertices"},
        {"2\n" + row, 2, "ends after 1 of the 2 patches"},
        {"1\n" + row + "\n", 2, "ends before the number of vertices"},
        {good + "1, 2, 3\n", 20, "more than the 16 vertices"},
    };
    for (const FaultCase& c : cases) expectFault(c);
    // The text that the faulty cases vary must itself be accepted, also after a run of refusals
    // into the same `file`.
    write(good);
    EXPECT_TRUE(read()) << problem;
}

}  // namespace
