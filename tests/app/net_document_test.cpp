#include "app/net_document.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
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

// Patch p (1-based) of a three-patch file: point k is (p + k/16, -k, 1/3 * p).
std::string threePatches() {
    NetFile net{};
    net.patchCount = 3;
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) {
            net.patches[p].points[k] = {static_cast<float>(p + 1) + k / 16.0f, -static_cast<float>(k),
                                        static_cast<float>(p + 1) / 3.0f};
        }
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
    }

    NetFile readBack(const std::filesystem::path& file) {
        static NetFile net;
        char text[4352];
        EXPECT_TRUE(readNetFile(file.string().c_str(), &net, text, sizeof text)) << text;
        return net;
    }
};

TEST_F(NetDocumentTest, SavingReplacesOnlyTheOpenedPatchWhereverTheProgramHasMoved) {
    const NetFile before = readBack("three.bpt");
    ASSERT_TRUE(openNetDocument("three.bpt", 2, &problem)) << problem.text;
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(sameBits(model.points[k], before.patches[1].points[k]));

    model.points[5] = {-70.0f, -48.133331298828125f, 12.0f};  // as a drag commits it
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");  // as the replay tool does after opening
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_TRUE(report.written);
    EXPECT_STREQ(report.file, "three.bpt");
    EXPECT_STREQ(report.reason, "");
    EXPECT_FALSE(std::filesystem::exists("three.bpt"));  // not in the new current directory

    const NetFile after = readBack(directory / "three.bpt");
    ASSERT_EQ(after.patchCount, 3);
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) {
            const ControlPoint& want = p == 1 ? model.points[k] : before.patches[p].points[k];
            EXPECT_TRUE(sameBits(after.patches[p].points[k], want)) << "patch " << p + 1 << " point " << k;
        }
    }
    // Saving again with nothing changed gives the same bytes.
    const std::string first = readText(directory / "three.bpt");
    ASSERT_TRUE(saveNetDocument(&report));
    EXPECT_EQ(readText(directory / "three.bpt"), first);
}

TEST_F(NetDocumentTest, WithoutAnOpenedFileSavingWritesOnePatchToTheCurrentDirectory) {
    model.points[12] = {1e-45f, -0.0f, 3.4028235e38f};
    ASSERT_TRUE(saveNetDocument(&report)) << report.reason;
    EXPECT_STREQ(report.file, "surface.bpt");
    const NetFile saved = readBack("surface.bpt");
    ASSERT_EQ(saved.patchCount, 1);
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(sameBits(saved.patches[0].points[k], model.points[k])) << k;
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

TEST_F(NetDocumentTest, AFailedOpenChangesNeitherTheNetNorTheFileToSaveTo) {
    ASSERT_TRUE(openNetDocument("three.bpt", 1, &problem));
    static ControlPoint opened[kPointCount];
    std::memcpy(opened, model.points, sizeof opened);
    std::ofstream("bad.bpt", std::ios::binary) << "1\n3 3\n1 2 3\n";
    struct Case {
        const char* path;
        int32_t patch;
        const char* says;
    };
    const Case cases[] = {
        {"three.bpt", 4, "three.bpt: there is no patch 4: the file has 3"},
        {"three.bpt", 0, "three.bpt: there is no patch 0: the file has 3"},
        {"bad.bpt", 1, "bad.bpt:3: the file ends in patch 1 of the 1 the first line gives"},
        {"none.bpt", 1, "none.bpt: cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(openNetDocument(c.path, c.patch, &problem));
        EXPECT_STREQ(problem.text, c.says);
        EXPECT_EQ(std::memcmp(model.points, opened, sizeof opened), 0);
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
    EXPECT_STREQ(report.file, "gone/net.bpt");
    EXPECT_STREQ(report.reason, "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists("gone"));
}

}  // namespace
