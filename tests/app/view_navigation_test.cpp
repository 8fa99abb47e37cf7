#include "app/view_navigation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "common/exact_math.h"
#include "scene/model.h"
#include "scene/scene_reset.h"
#include "test_support.h"

namespace {

// Nets of every scale and place, each one formula per point (k = 0..15).
struct NetCase {
    const char* name;
    ControlPoint (*point)(int k);
};

ControlPoint startingPoint(int k) {
    resetScene();
    return model.points[k];
}
ControlPoint scaled(int k, float factor, float shift) {
    const ControlPoint p = startingPoint(k);
    return {p.x * factor + shift, p.y * factor, p.z * factor};
}

const NetCase kNets[] = {
    {"the starting net", [](int k) { return startingPoint(k); }},
    {"teapot size", [](int k) { return scaled(k, 1.0f / 25, 0.0f); }},
    {"ten times larger", [](int k) { return scaled(k, 10.0f, 0.0f); }},
    {"far from the origin", [](int k) { return scaled(k, 1.0f, 5000.0f); }},
    {"tiny", [](int k) { return scaled(k, 1e-30f, 1e-28f); }},
    {"huge", [](int k) { return scaled(k, 1e36f, -1e37f); }},
    {"the float range's corners",
     [](int k) {
         const float big = FLT_MAX;
         return ControlPoint{k & 1 ? big : -big, k & 2 ? big : -big, k & 4 ? big : -big};
     }},
    {"flat", [](int k) { return ControlPoint{static_cast<float>(k % 4) * 100, static_cast<float>(k / 4) * 100, 0}; }},
    {"one point", [](int) { return ControlPoint{7.0f, -3.0f, 2.0f}; }},
    {"a needle", [](int k) { return ControlPoint{0.0f, 0.0f, static_cast<float>(k) * 1e5f}; }},
};

void useNet(const NetCase& net) {
    ControlPoint points[kPointCount];
    for (int k = 0; k < kPointCount; ++k) points[k] = net.point(k);
    resetEverything();
    for (int k = 0; k < kPointCount; ++k) model.points[k] = points[k];
    noteModelChanged();
}

bool samePlacement(const ViewPlacement& a, const ViewPlacement& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The view reach of the control points after a full transform: the largest coordinate.
float largestViewCoordinate() {
    transformControlPoints();
    float largest = 0;
    for (int32_t k = 0; k < model.pointCount; ++k) {
        const ControlPoint& v = modelView.points[k];
        largest = std::fmax(largest, std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))));
    }
    return largest;
}

TEST(ViewScale, QuarterStepsMakeExactPowersOfTwo) {
    EXPECT_EQ(viewScale(0), 3.0);
    EXPECT_EQ(viewScale(4), 6.0);
    EXPECT_EQ(viewScale(-4), 1.5);
    for (int32_t k = kMinZoomStep; k + 4 <= kMaxZoomStep; ++k) {
        ASSERT_EQ(viewScale(k + 4), 2 * viewScale(k)) << k;
        ASSERT_LT(viewScale(k), viewScale(k + 1)) << k;
    }
    EXPECT_NEAR(viewScale(1), 3 * std::pow(2.0, 0.25), 1e-15);
    EXPECT_NEAR(viewScale(-3), 3 * std::pow(2.0, -0.75), 1e-15);
}

struct ViewNavigation : ::testing::Test {
    void SetUp() override { resetEverything(); }
    void TearDown() override { resetEverything(); }
};

TEST_F(ViewNavigation, FourStepsInAndFourOutReturnExactly) {
    // About the image centre the placement comes back to the bit, and so the frame.
    zoomViewAbout(4, 0, 0);
    EXPECT_EQ(viewPlacement.zoomStep, 4);
    zoomViewAbout(-4, 0, 0);
    EXPECT_TRUE(samePlacement(viewPlacement, ViewPlacement{}));
    // About a cursor elsewhere, from a turned and panned view, the zoom returns exactly
    // and the centre to within rounding.
    interaction.angleSourceX = 77;
    interaction.angleSourceZ = 300;
    panView(40, -25);
    const ViewPlacement before = viewPlacement;
    for (int i = 0; i < 4; ++i) zoomViewAbout(1, 180, -123);
    for (int i = 0; i < 4; ++i) zoomViewAbout(-1, 180, -123);
    EXPECT_EQ(viewPlacement.zoomStep, before.zoomStep);
    EXPECT_NEAR(viewPlacement.centreX, before.centreX, 1e-12);
    EXPECT_NEAR(viewPlacement.centreY, before.centreY, 1e-12);
    EXPECT_NEAR(viewPlacement.centreZ, before.centreZ, 1e-12);
}

TEST_F(ViewNavigation, ZoomAboutAViewPointKeepsTheModelPointShownThere) {
    interaction.angleSourceX = 200;
    interaction.angleSourceZ = 41;
    panView(-70, 33);
    for (const int steps : {1, 3, -2, 9, -17}) {
        SCOPED_TRACE(steps);
        // The model point shown at view (150, -260), at some depth.
        const ControlPoint shown = modelOf(currentViewMap(), ControlPoint{150, -260, 37});
        zoomViewAbout(steps, 150, -260);
        const ControlPoint now = viewOf(currentViewMap(), shown);
        EXPECT_NEAR(now.x, 150, 1e-3);
        EXPECT_NEAR(now.y, -260, 1e-3);
    }
}

TEST_F(ViewNavigation, PanMovesTheModelWithTheCursorAtAnyZoomAndAngle) {
    interaction.angleSourceX = 390;
    interaction.angleSourceZ = 133;
    zoomViewAbout(7, 0, 0);
    transformControlPoints();
    const ControlPoint before = modelView.points[12];
    panView(31, -17);
    panView(-4, 2);
    transformControlPoints();
    EXPECT_NEAR(modelView.points[12].x, before.x + 27, 1e-3);
    EXPECT_NEAR(modelView.points[12].y, before.y - 15, 1e-3);
    EXPECT_NEAR(modelView.points[12].z, before.z, 1e-3);  // in the picture plane only
}

TEST_F(ViewNavigation, ZoomAndPanStopWhereAControlPointWouldPassTheLimit) {
    for (const NetCase& net : kNets) {
        SCOPED_TRACE(net.name);
        useNet(net);
        fitView();
        // Far in, about a cursor off the centre, then pans that push the net away.
        EXPECT_LT(zoomViewAbout(4000, 300, -200), 4000);
        EXPECT_LE(viewPlacement.zoomStep, kMaxZoomStep);
        for (int i = 0; i < 50; ++i) panView(30000, -30000);
        for (const int32_t angles : {0, 64, 128, 300, 511}) {
            interaction.angleSourceX = angles;
            interaction.angleSourceZ = 511 - angles;
            EXPECT_LE(largestViewCoordinate(), kViewLimit + 1) << angles;
        }
        // The frames stay inside their images (the sanitizer build checks the writes).
        interaction.mode = DisplayMode::kPositionColours;
        renderFrame();
        interaction.mode = DisplayMode::kSamplePoints;
        renderFrame();
        // Out as far as it goes: it stops at the end of the range.
        zoomViewAbout(-5000, -100, 400);
        EXPECT_EQ(viewPlacement.zoomStep, kMinZoomStep);
        EXPECT_LE(largestViewCoordinate(), kViewLimit + 1);
    }
}

TEST_F(ViewNavigation, AViewAlreadyPastTheLimitMayComeBackButNotGoFarther) {
    // The starting view of a huge net reaches far past the limit: zooming out and panning
    // toward it are taken, zooming in and panning away are not.
    for (int k = 0; k < kPointCount; ++k) model.points[k] = {1e6f + k, 0.0f, 0.0f};
    noteModelChanged();
    EXPECT_EQ(zoomViewAbout(1, 0, 0), 0);
    EXPECT_FALSE(panView(100, 0));  // the net lies to the right: farther right
    EXPECT_TRUE(panView(-100, 0));
    EXPECT_EQ(zoomViewAbout(-2, 0, 0), -2);
}

TEST_F(ViewNavigation, FitKeepsEveryMarkerInsideTheImageAtEveryAngle) {
    for (const NetCase& net : kNets) {
        SCOPED_TRACE(net.name);
        useNet(net);
        interaction.angleSourceX = 123;  // the fit does not depend on the angles
        fitView();
        for (int32_t ax = 0; ax < 512; ax += 16) {
            for (int32_t az = 0; az < 512; az += 16) {
                interaction.angleSourceX = ax;
                interaction.angleSourceZ = az;
                transformControlPoints();
                for (int k = 0; k < kPointCount; ++k) {
                    const int32_t column = roundToInt32(modelView.points[k].x) + kScreenOffset;
                    const int32_t row = roundToInt32(modelView.points[k].y) + kScreenOffset;
                    // The marker's 6 x 3 pixels are columns c-3..c+2, rows r-1..r+1.
                    ASSERT_TRUE(column >= 3 && column <= 997 && row >= 1 && row <= 998)
                        << "point " << k << " at " << column << ", " << row << " for angles " << ax
                        << ", " << az;
                }
            }
        }
        // The step is the largest that fits: one more takes a point beyond the radius.
        if (viewPlacement.zoomStep < kMaxZoomStep) {
            const double s = viewScale(viewPlacement.zoomStep + 1);
            double farthest = 0;
            for (int32_t k = 0; k < model.pointCount; ++k) {
                const ControlPoint& p = model.points[k];
                farthest = std::fmax(farthest, std::hypot(p.x - viewPlacement.centreX, p.y - viewPlacement.centreY,
                                                          p.z - viewPlacement.centreZ));
            }
            EXPECT_GT(s * farthest, kFitRadius * (1 - 1e-12));
        }
    }
}

TEST_F(ViewNavigation, ANetOpensFittedOnlyWhenItIsOffScaleAtTheStartingView) {
    struct OpenCase {
        const char* name;
        ControlPoint (*point)(int k);
        bool fitted;
    };
    const OpenCase cases[] = {
        {"the starting net", [](int k) { return startingPoint(k); }, false},
        {"teapot size", [](int k) { return scaled(k, 1.0f / 25, 0.0f); }, true},
        {"ten times larger", [](int k) { return scaled(k, 10.0f, 0.0f); }, true},
        {"a little off the right edge", [](int k) { return scaled(k, 1.0f, 147.0f); }, true},
        {"just inside the right edge", [](int k) { return scaled(k, 1.0f, 106.0f); }, false},
        // A quarter of the image is 250 pixels, 83.3 units: enough in one direction.
        {"wide and low", [](int k) { return ControlPoint{static_cast<float>(k) * 6, 1.0f, 0.0f}; }, false},
        {"tall and narrow", [](int k) { return ControlPoint{1.0f, static_cast<float>(k) * 6, 0.0f}; }, false},
        {"small both ways", [](int k) { return ControlPoint{static_cast<float>(k) * 5, static_cast<float>(k) * 5, 0.0f}; }, true},
        // Depth plays no part in what the starting view shows.
        {"deep but small across", [](int k) { return ControlPoint{k * 1.0f, 0.0f, k * 1e6f}; }, true},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        useNet(NetCase{c.name, c.point});
        interaction.angleSourceX = 99;  // an opened net starts at both angles 0
        zoomViewAbout(3, 10, 10);
        fitViewIfNetIsOffScale();
        EXPECT_EQ(interaction.angleSourceX, 0);
        if (c.fitted) {
            const ViewPlacement opened = viewPlacement;
            fitView();
            EXPECT_TRUE(samePlacement(viewPlacement, opened));
        } else {
            EXPECT_TRUE(samePlacement(viewPlacement, ViewPlacement{}));
        }
    }
}

TEST_F(ViewNavigation, HomeIsTheStartingViewWhateverCameBefore) {
    const ViewMap start = currentViewMap();
    interaction.angleSourceX = 17;
    interaction.angleSourceZ = 400;
    zoomViewAbout(-9, 250, 250);
    panView(-1000, 4);
    resetView();
    const ViewMap home = currentViewMap();
    EXPECT_EQ(std::memcmp(&start, &home, sizeof start), 0);
    EXPECT_TRUE(samePlacement(viewPlacement, ViewPlacement{}));
}

}  // namespace
