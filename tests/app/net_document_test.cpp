#include "app/net_document.h"
#include "app/report_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/input.h"
#include "app/view_navigation.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "test_support.h"

namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Patch p (1-based) of a three-patch file: point k is (p + k/16, -k, 1/3 * p); as an
// index-format table, vertex 16 * (p - 1) + k + 1 is that point.
std::string threePatches(bool indexed = false) {
    static NetFile net;
    net = NetFile{};
    net.patchCount = 3;
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) {
            net.patches[p].points[k] = {static_cast<float>(p + 1) + k / 16.0f, -static_cast<float>(k),
                                        static_cast<float>(p + 1) / 3.0f};
            net.patchVertices[p][k] = p * 16 + k;
            net.vertices[p * 16 + k] = net.patches[p].points[k];
        }
    }
    if (indexed) {
        net.format = NetFormat::Indexed;
        net.numberBase = 1;
        net.vertexCount = 48;
    }
    static char text[kMaxNetFileText];
    return std::string(text, formatNetFile(net, text, sizeof text));
}

constexpr ViewPlacement kStartingView{};

bool sameBits(const ControlPoint& a, const ControlPoint& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// Each test runs in a directory of its own, which is also the current one.
struct NetDocumentTest : ::testing::Test {
    std::filesystem::path directory;
    std::filesystem::path previous;
    NetProblem problem{};
    OutputReport report{};

    void SetUp() override {
        setNetDocumentClock(fakeClock);
        clockNow = 1000;
        resetEverything();
        resetNetDocument();
        char pattern[] = "/tmp/net_document_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
        std::ofstream("three.bpt", std::ios::binary) << threePatches();
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
        resetNetDocument();
        resetEverything();
        setNetDocumentClock(nullptr);
    }

    static uint64_t clockNow;
    static uint64_t fakeClock() { return clockNow; }

    // Moves point k of patch p (0-based) of the model on screen, as a drop does.
    ControlPoint& pointOf(int p, int k) { return model.points[model.patchPoints[p][k]]; }

    // Writes patch p (0-based) of the file on disk with point k moved, as another program
    // or another viewer does meanwhile.
    void editOnDisk(const char* file, int p, float x, int k = 5) {
        static NetFile net;
        char text[4352];
        ASSERT_TRUE(readNetFile(file, &net, text, sizeof text)) << text;
        if (net.format == NetFormat::Indexed) {
            net.vertices[net.patchVertices[p][k]].x = x;
            resolveNetPatches(&net);
        } else {
            net.patches[p].points[k].x = x;
        }
        static char out[kMaxNetFileText];
        std::ofstream(file, std::ios::binary) << std::string(out, formatNetFile(net, out, sizeof out));
    }

    const NetFile& readBack(const std::filesystem::path& file) {
        static NetFile net;
        char text[4352];
        EXPECT_TRUE(readNetFile(file.string().c_str(), &net, text, sizeof text)) << text;
        return net;
    }
};

uint64_t NetDocumentTest::clockNow = 0;

TEST_F(NetDocumentTest, SavingReplacesOnlyTheOpenedPatchWhereverTheProgramHasMoved) {
    static NetFile before;
    before = readBack("three.bpt");
    ASSERT_TRUE(openNetDocument("three.bpt", 2, &problem)) << problem.text;
    ASSERT_EQ(model.patchCount, 1);
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(sameBits(pointOf(0, k), before.patches[1].points[k]));

    pointOf(0, 5) = {-70.0f, -48.133331298828125f, 12.0f};  // as a drag commits it
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");  // as the replay tool does after opening
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_TRUE(report.written);
    EXPECT_STREQ(report.file, "three.bpt");
    EXPECT_STREQ(report.reason, "");
    EXPECT_FALSE(std::filesystem::exists("three.bpt"));  // not in the new current directory

    const NetFile& after = readBack(directory / "three.bpt");
    ASSERT_EQ(after.patchCount, 3);
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) {
            const ControlPoint& want = p == 1 ? pointOf(0, k) : before.patches[p].points[k];
            EXPECT_TRUE(sameBits(after.patches[p].points[k], want)) << "patch " << p + 1 << " point " << k;
        }
    }
    // Saving again with nothing changed gives the same bytes.
    const std::string first = readText(directory / "three.bpt");
    ASSERT_TRUE(saveNetDocument(&report));
    EXPECT_EQ(readText(directory / "three.bpt"), first);
}

TEST_F(NetDocumentTest, WithoutAnOpenedFileSavingWritesTheModelToTheCurrentDirectory) {
    model.points[12] = {1e-45f, -0.0f, 3.4028235e38f};
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_STREQ(report.file, "surface.bpt");
    const NetFile& saved = readBack("surface.bpt");
    ASSERT_EQ(saved.patchCount, 1);
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(sameBits(saved.patches[0].points[k], pointOf(0, k))) << k;
    EXPECT_EQ(readText("surface.bpt").substr(0, 22), "1\n3 3\n-80 0 30\n-80 -44");
}

TEST_F(NetDocumentTest, ANetOfAnotherScaleOpensFittedAndTheStartingNetDoesNot) {
    // The starting net, saved and reopened, opens at the starting view: the same frames.
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    zoomViewAbout(5, 100, 100);
    ASSERT_TRUE(openNetDocument("surface.bpt", 1, &problem)) << problem.text;
    EXPECT_EQ(std::memcmp(&viewPlacement, &kStartingView, sizeof kStartingView), 0);

    // Three patches of size 1 around (2, -8, 1): a few pixels at the starting view.
    ASSERT_TRUE(openNetDocument("three.bpt", 3, &problem)) << problem.text;
    EXPECT_GT(viewPlacement.zoomStep, 0);
    EXPECT_NEAR(viewPlacement.centreX, 3.46875, 1e-6);  // the middle of x = 3 .. 3 + 15/16
    EXPECT_NEAR(viewPlacement.centreY, -7.5, 1e-6);
}

TEST_F(NetDocumentTest, ADropAtZoomTwoSavesTheModelPointUnderTheCursor) {
    // Four notches in at the image centre: zoom 2, and point 5 (over point 1) at view
    // (-480, -268.8), pixel (20, 231).
    for (int i = 0; i < 4; ++i) dispatchEvent(nullptr, kWmMouseWheel, packWheel(kWheelNotch, 0), packPosition(500, 500));
    renderFrame();
    ASSERT_EQ(pickByteAt(20, 231), 5);
    dispatchEvent(nullptr, kWmLButtonDown, 0, packPosition(20, 231));
    dispatchEvent(nullptr, kWmMouseMove, 0, packPosition(75, 190));
    renderFrame();
    const ControlPoint dropped = modelView.points[5];
    EXPECT_EQ(dropped.x, -480.0f + 55);
    EXPECT_EQ(dropped.y, -44.8f * 6 - 41);
    dispatchEvent(nullptr, kWmLButtonUp, 0, packPosition(75, 190));
    const ControlPoint want = modelOf(currentViewMap(), dropped);
    EXPECT_TRUE(sameBits(model.points[5], want));
    EXPECT_NEAR(want.x, (-480.0 + 55) / 6, 1e-5);
    EXPECT_NEAR(want.y, (-44.8 * 6 - 41) / 6, 1e-5);
    EXPECT_EQ(want.z, 12.0f);
    // The next frame draws it under the cursor, and S saves that model point.
    renderFrame();
    EXPECT_EQ(pickByteAt(75, 190), 5);
    dispatchEvent(nullptr, kWmKeyDown, kVkS, 0);
    EXPECT_TRUE(sameBits(readBack("surface.bpt").patches[0].points[5], want));
}

TEST_F(NetDocumentTest, AFailedOpenChangesNeitherTheModelNorTheFileToSaveTo) {
    ASSERT_TRUE(openNetDocument("three.bpt", 1, &problem));
    static Model opened;
    opened = model;
    std::ofstream("bad.bpt", std::ios::binary) << "1\n3 3\n1 2 3\n";
    std::ofstream("empty.bpt", std::ios::binary) << "0\n";
    struct Case {
        const char* path;
        int32_t patch;
        const char* says;
    };
    const Case cases[] = {
        {"three.bpt", 4, "three.bpt: there is no patch 4: the file has 3"},
        {"empty.bpt", 0, "empty.bpt: the file has no patches"},
        {"bad.bpt", 1, "bad.bpt:3: the file ends in patch 1 of the 1 the first line gives"},
        {"none.bpt", 1, "none.bpt: cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(openNetDocument(c.path, c.patch, &problem));
        EXPECT_STREQ(problem.text, c.says);
        EXPECT_EQ(std::memcmp(model.points, opened.points, sizeof(ControlPoint) * opened.pointCount), 0);
        EXPECT_EQ(model.patchCount, opened.patchCount);
    }
    ASSERT_TRUE(saveNetDocument(&report));
    EXPECT_STREQ(report.file, "three.bpt");
    EXPECT_FALSE(std::filesystem::exists("surface.bpt"));
}

TEST_F(NetDocumentTest, AFailedSaveSaysWhyAndLeavesNoFileBehind) {
    std::filesystem::create_directory("gone");
    std::ofstream("gone/net.bpt", std::ios::binary) << threePatches();
    ASSERT_TRUE(openNetDocument("gone/net.bpt", 3, &problem)) << problem.text;
    std::filesystem::remove_all("gone");
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.confirmAsked);
    EXPECT_STREQ(report.file, "gone/net.bpt");
    EXPECT_STREQ(report.reason, "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists("gone"));
}

TEST_F(NetDocumentTest, OutsideEditsAreKeptAndAnEditOfTheSamePatchWaitsForASecondS) {
    ASSERT_TRUE(openNetDocument("three.bpt", 0, &problem)) << problem.text;
    ASSERT_EQ(model.patchCount, 3);
    ASSERT_EQ(model.pointCount, 48);
    pointOf(0, 5).x = 100.0f;
    editOnDisk("three.bpt", 2, 300.0f);  // another patch, changed meanwhile
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_EQ(readBack("three.bpt").patches[0].points[5].x, 100.0f);
    EXPECT_EQ(readBack("three.bpt").patches[2].points[5].x, 300.0f);

    // Now patch 1 is changed both here and on disk.
    pointOf(0, 5).x = 101.0f;
    editOnDisk("three.bpt", 0, 111.0f);
    const std::string onDisk = readText("three.bpt");
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_TRUE(report.confirmAsked);
    EXPECT_STREQ(report.reason, "patch 1, edited here, was also changed on disk");
    EXPECT_EQ(readText("three.bpt"), onDisk);
    clockNow += kSaveConfirmMs + 1;  // too late to confirm: asked again
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_TRUE(report.confirmAsked);
    EXPECT_EQ(readText("three.bpt"), onDisk);
    clockNow += kSaveConfirmMs;  // in time: this model's patch 1 goes in, the rest stays
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_FALSE(report.confirmAsked);
    const NetFile& saved = readBack("three.bpt");
    EXPECT_EQ(saved.patches[0].points[5].x, 101.0f);
    EXPECT_EQ(saved.patches[2].points[5].x, 300.0f);
    // An undo back to what was last saved is an edit like any other.
    pointOf(0, 5).x = 100.0f;
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_EQ(readBack("three.bpt").patches[0].points[5].x, 100.0f);
}

// Two patches of the index format that share the edge of vertices 4, 8, 12 and 16
// (numbered from 1), and a vertex no patch uses.
std::string sharedEdgeTable() {
    std::string text = "2\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n"
                       "4, 17, 18, 19, 8, 20, 21, 22, 12, 23, 24, 25, 16, 26, 27, 28\n29\n";
    for (int v = 1; v <= 29; ++v) text += std::to_string(v % 4) + ".5, " + std::to_string(v / 4) + ", 0.25\n";
    return text;
}

TEST_F(NetDocumentTest, AnIndexFormatSaveChangesOnlyTheMovedVerticesAndKeepsTheTable) {
    std::ofstream("table.bpt", std::ios::binary) << sharedEdgeTable();
    static NetFile before;
    before = readBack("table.bpt");
    ASSERT_TRUE(openNetDocument("table.bpt", 0, &problem)) << problem.text;
    ASSERT_EQ(model.pointCount, 28);  // vertex 29 is used by no patch
    ASSERT_EQ(model.patchPoints[0][7], model.patchPoints[1][4]);  // vertex 8, on the seam
    pointOf(0, 7) = {-7.0f, 7.0f, 0.1f};
    editOnDisk("table.bpt", 1, 9.0f);  // vertex 20, changed meanwhile
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    const NetFile& saved = readBack("table.bpt");
    EXPECT_EQ(saved.format, NetFormat::Indexed);
    EXPECT_EQ(saved.numberBase, 1);
    ASSERT_EQ(saved.vertexCount, 29);
    EXPECT_EQ(std::memcmp(saved.patchVertices, before.patchVertices, 2 * sizeof before.patchVertices[0]), 0);
    for (int v = 0; v < 29; ++v) {
        const ControlPoint want = v == 7 ? ControlPoint{-7.0f, 7.0f, 0.1f}
                                  : v == 19 ? ControlPoint{9.0f, before.vertices[v].y, before.vertices[v].z}
                                            : before.vertices[v];
        EXPECT_TRUE(sameBits(saved.vertices[v], want)) << "vertex " << v + 1;
    }
    EXPECT_NE(readText("table.bpt").find("\n4, 17, 18, 19, 8, 20,"), std::string::npos);

    // The same vertex moved on disk: held. Another table on disk: held too.
    pointOf(0, 7).x = -8.0f;
    editOnDisk("table.bpt", 0, 5.0f, 7);  // vertex 8 again
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_STREQ(report.reason, "vertex 8, moved here, was also changed on disk");
    std::string onePatch = "1\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n16\n";
    for (int v = 0; v < 16; ++v) onePatch += "0, 0, 0\n";
    std::ofstream("table.bpt", std::ios::binary) << onePatch;
    ASSERT_EQ(readBack("table.bpt").patchCount, 1);
    clockNow += kSaveConfirmMs + 1;  // not the second S of the refusal above
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_TRUE(report.confirmAsked);
    EXPECT_STREQ(report.reason, "its patches were changed on disk since it was read");
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;  // confirmed: this model's file
    const NetFile& overwritten = readBack("table.bpt");
    EXPECT_EQ(overwritten.patchCount, 2);
    EXPECT_EQ(overwritten.vertices[7].x, -8.0f);
    EXPECT_EQ(overwritten.vertices[19].x, 9.0f);
}

TEST_F(NetDocumentTest, ANetThatIsNotFiniteOrAFileThatIsNoNetNowIsNotWrittenOver) {
    ASSERT_TRUE(openNetDocument("three.bpt", 0, &problem)) << problem.text;
    const std::string original = readText("three.bpt");
    pointOf(1, 3).y = INFINITY;
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_FALSE(report.confirmAsked);
    EXPECT_NE(std::string(report.reason).find("not a finite number"), std::string::npos) << report.reason;
    EXPECT_FALSE(saveNetDocument(&report));  // a second S does not force it
    EXPECT_EQ(readText("three.bpt"), original);

    pointOf(1, 3).y = 2.0f;
    std::ofstream("three.bpt", std::ios::binary) << "not a net\n";
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_TRUE(report.confirmAsked);
    EXPECT_STREQ(report.reason, "it was changed on disk and is no net file now");
    EXPECT_EQ(readText("three.bpt"), "not a net\n");
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_EQ(readBack("three.bpt").patches[1].points[3].y, 2.0f);
}

// Viewer B saves, and its save brings in what viewers A and C saved meanwhile: B holds
// their points from then on (they are drawn), and B's later saves of the same patches keep
// them. In both formats, with the other viewers' saves written to the file as theirs are.
TEST_F(NetDocumentTest, AMergedSaveHoldsTheOtherViewersEditsAndALaterSaveKeepsThem) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "index format" : "patch format");
        std::ofstream("shared.bpt", std::ios::binary) << threePatches(indexed);
        ASSERT_TRUE(openNetDocument("shared.bpt", 0, &problem)) << problem.text;
        ASSERT_EQ(model.patchCount, 3);
        editOnDisk("shared.bpt", 0, 111.0f, 5);  // A: patch 1, point 5
        pointOf(1, 5).x = 200.0f;                // B: patch 2
        ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
        EXPECT_EQ(pointOf(0, 5).x, 111.0f) << "B holds A's point after its save";
        EXPECT_FALSE(netHasUnsavedChanges());

        editOnDisk("shared.bpt", 2, 333.0f, 7);  // C: patch 3, point 7
        pointOf(0, 6).x = 222.0f;                // B: patch 1 again, another point
        ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
        // B moves the very point A moved, from where B now draws it.
        pointOf(0, 5).x += 1.0f;
        ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
        const NetFile& saved = readBack("shared.bpt");
        EXPECT_EQ(saved.patches[0].points[5].x, 112.0f);
        EXPECT_EQ(saved.patches[0].points[6].x, 222.0f);
        EXPECT_EQ(saved.patches[1].points[5].x, 200.0f);
        EXPECT_EQ(saved.patches[2].points[7].x, 333.0f);
        EXPECT_EQ(pointOf(2, 7).x, 333.0f) << "B holds C's point";

        // An edit on disk of what B edits since its last save is still held for a second S.
        editOnDisk("shared.bpt", 0, 150.0f, 5);
        pointOf(0, 5).x = 160.0f;
        EXPECT_FALSE(saveNetDocument(&report));
        EXPECT_TRUE(report.confirmAsked);
        EXPECT_EQ(readBack("shared.bpt").patches[0].points[5].x, 150.0f);
        clockNow += kSaveConfirmMs + 1;
    }
}

// The file cannot be read again when S saves (an I/O error; /proc/self/mem is a regular
// file whose first bytes give EIO): S says so and never offers to overwrite it.
TEST_F(NetDocumentTest, AFileThatCannotBeReadAgainIsReportedAndNeverOverwritten) {
    ASSERT_TRUE(openNetDocument("three.bpt", 0, &problem)) << problem.text;
    pointOf(0, 5).x = 100.0f;
    std::filesystem::remove("three.bpt");
    std::filesystem::create_symlink("/proc/self/mem", "three.bpt");
    for (int press = 0; press < 2; ++press) {
        EXPECT_FALSE(saveNetDocument(&report));
        EXPECT_FALSE(report.written);
        EXPECT_FALSE(report.confirmAsked);
        EXPECT_STREQ(report.reason, "cannot be read: Input/output error");
    }
    EXPECT_TRUE(std::filesystem::is_symlink("three.bpt"));
    EXPECT_EQ(std::filesystem::read_symlink("three.bpt"), "/proc/self/mem");
}

// Another program holds the lock (flock, as `flock FILE sleep 6` does): S waits about a
// second, then writes nothing and says so, and once the lock is let go S saves.
TEST_F(NetDocumentTest, ASaveWhileAnotherProgramHoldsTheLockWritesNothingAndSaysSo) {
    ASSERT_TRUE(openNetDocument("three.bpt", 0, &problem)) << problem.text;
    const std::string original = readText("three.bpt");
    int held[2];
    int release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        alarm(20);  // a save that waited for it would go on after this
        close(held[0]);
        close(release[1]);
        const int file = open("three.bpt", O_RDONLY);
        if (file < 0 || flock(file, LOCK_EX) != 0) _exit(1);
        char byte = 1;
        if (write(held[1], &byte, 1) != 1) _exit(1);
        read(release[0], &byte, 1);  // until the test lets it go
        _exit(0);
    }
    close(held[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    pointOf(0, 5).x = 100.0f;
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.confirmAsked);
    EXPECT_STREQ(report.reason, "it is locked by another program");
    EXPECT_TRUE(report.lockedOut);
    char said[kReportTextSize];
    describeOutput(report, said);
    EXPECT_STREQ(said, (std::string(report.file) + " is locked by another program; nothing written").c_str());
    EXPECT_EQ(readText("three.bpt"), original);
    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    close(held[0]);
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_EQ(readBack("three.bpt").patches[0].points[5].x, 100.0f);
}

// Two viewers save different patches of one file at the same moment, 50 times: each
// save reads the file under its lock, so neither edit is ever lost.
TEST_F(NetDocumentTest, TwoViewersSavingDifferentPatchesAtOnceBothKeepTheirEdits) {
    for (int pair = 0; pair < 50; ++pair) {
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            const std::string patch = std::to_string(c + 1);
            const std::string value = std::to_string(pair * 10 + c + 1);
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                dup2(gate[0], 0);
                close(gate[0]);
                close(gate[1]);
                execl(NET_SAVE_CHILD, NET_SAVE_CHILD, "three.bpt", patch.c_str(), value.c_str(), nullptr);
                _exit(127);
            }
        }
        close(gate[0]);
        usleep(20000);  // both have opened the file (most times)
        close(gate[1]);  // and now both save
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << pair;
        }
        const NetFile& saved = readBack("three.bpt");
        ASSERT_EQ(saved.patches[0].points[5].x, static_cast<float>(pair * 10 + 1)) << "pair " << pair;
        ASSERT_EQ(saved.patches[1].points[5].x, static_cast<float>(pair * 10 + 2)) << "pair " << pair;
    }
}

}  // namespace
