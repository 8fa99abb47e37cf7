// The window programs' title: a report stays for its few seconds, whatever the clock's
// wrap, and the net's title comes back after it, or as soon as the net's state changes.

#include "app/title_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_pipeline.h"
#include "app/net_document.h"
#include "scene/model.h"

namespace {

uint32_t now;
std::vector<std::string> titles;  // what the window was told, in order

const TitleWindow kWindow = {
    .showReport = [](const char* text, bool failed) { titles.push_back(std::string(failed ? "! " : "") + text); },
    .showNet = [] { titles.push_back(std::string("net:") + netTitleShown()); },
    .milliseconds = [] { return now; },
};

class TitleReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        resetTitleReport();
        useTitleWindow(&kWindow);
        titles.clear();
    }
    void TearDown() override { resetTitleReport(); }
};

TEST_F(TitleReportTest, AReportStaysItsFewSecondsThenTheNetComesBack) {
    for (const uint32_t start : {1000u, 0xFFFFFFFFu - 1000u}) {  // across the clock's wrap too
        titles.clear();
        now = start;
        OutputReport report{};
        report.written = false;
        std::snprintf(report.file, sizeof report.file, "%s", "surface.3ds");
        std::snprintf(report.reason, sizeof report.reason, "%s", "Disk full");
        reportOutputInTitle(report);
        int32_t left = 0;
        ASSERT_TRUE(titleReportLeft(&left));
        EXPECT_EQ(left, static_cast<int32_t>(kReportShownMs));
        now = start + kReportShownMs - 1;
        followTitle();
        ASSERT_TRUE(titleReportLeft(&left));
        EXPECT_EQ(left, 1);
        now = start + kReportShownMs;
        followTitle();
        followTitle();  // once back, the title is not set again while nothing changes
        EXPECT_FALSE(titleReportLeft(&left));
        EXPECT_EQ(titles, (std::vector<std::string>{
                              "! could not write surface.3ds: Disk full; the previous file is unchanged", "net:"}));
    }
}

TEST_F(TitleReportTest, TheNetsTitleFollowsItsState) {
    followTitle();
    EXPECT_TRUE(titles.empty());  // the built-in net as it started: nothing to say
    model.points[0].x += 1.0f;  // a change to save: "*surface.bpt"
    noteModelChanged();
    noteNetChanged();
    followTitle();
    followTitle();
    reportNoticeInTitle("refused");
    followTitle();  // a report holds the title even though nothing else changed
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], std::string("net:") + netTitleText());
    EXPECT_NE(titles[0], "net:");
    EXPECT_EQ(titles[1], "refused");
}

// In a surface-quality mode the title also says the mode, with the scale the frame drew.
TEST_F(TitleReportTest, TheTitleSaysTheSurfaceModeAndItsScale) {
    interaction.mode = DisplayMode::kZebra;
    renderFrame();
    followTitle();
    interaction.mode = DisplayMode::kMeanCurvature;
    renderFrame();
    followTitle();
    const int32_t e = lastSurfaceModeReport().scaleExponent;
    interaction.curvatureScaleShift = 1;
    renderFrame();
    followTitle();
    EXPECT_EQ(lastSurfaceModeReport().scaleExponent, e + 1);
    interaction.mode = DisplayMode::kLit;
    renderFrame();
    followTitle();
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0], "net:zebra, 16 stripes");
    EXPECT_EQ(titles[1].rfind("net:mean curvature, +-", 0), 0u) << titles[1];
    EXPECT_NE(titles[2], titles[1]);
    EXPECT_EQ(titles[3], "net:");
}

}  // namespace
