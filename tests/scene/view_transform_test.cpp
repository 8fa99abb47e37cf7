#include "scene/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "scene/model.h"
#include "test_support.h"

namespace {

class ControlNetTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }

    // Point k held since a press at (pressX, pressY), the cursor now at (x, y).
    static void hold(uint8_t k, int32_t pressX, int32_t pressY, int32_t x, int32_t y, bool moved) {
        interaction.selected = k;
        interaction.pressX = pressX;
        interaction.pressY = pressY;
        interaction.currentX = x;
        interaction.currentY = y;
        interaction.dragging = moved ? 1 : 0;
    }
};

TEST_F(ControlNetTest, UnturnedViewIsThreeTimesTheModel) {
    transformControlPoints();
    const ControlPoint& p12 = modelView.points[12];
    EXPECT_EQ(p12.x, 180.0f);
    EXPECT_EQ(p12.y, 180.0f);
    EXPECT_EQ(p12.z, 180.0f);
    EXPECT_EQ(modelView.points[1].y, -134.39999389648438f);  // 3 * -44.8, rounded to float
    for (int k = 0; k < kPointCount; ++k) {
        EXPECT_EQ(modelView.points[k].x, static_cast<float>(3.0 * model.points[k].x)) << k;
        EXPECT_EQ(modelView.points[k].z, static_cast<float>(3.0 * model.points[k].z)) << k;
    }
}

TEST_F(ControlNetTest, QuarterTurnFallsShortOfHalfPi) {
    const ViewRotation r = viewRotation(128, 0);
    EXPECT_EQ(r.sx, 1.0f);
    EXPECT_NEAR(r.cx, 7.55e-8f, 0.01e-8f);
    EXPECT_GT(r.cx, 0.0f);
    interaction.angleSourceX = 128;
    transformControlPoints();
    for (int k = 0; k < kPointCount; ++k) {
        const ControlPoint& m = model.points[k];
        const ControlPoint& v = modelView.points[k];
        EXPECT_NEAR(v.x, 3 * m.x, 2e-5);
        EXPECT_NEAR(v.y, 3 * m.z, 2e-5);
        EXPECT_NEAR(v.z, -3 * m.y, 2e-5);
    }
    // The last source before a full turn is not a full turn.
    const ViewRotation last = viewRotation(0, 511);
    EXPECT_LT(last.cz, 1.0f);
    EXPECT_LT(last.sz, 0.0f);
}

TEST(ViewRotation, EveryAngleGivesTheRecordedFloats) {
    // The sines and cosines are the only values of a frame that come from the platform's
    // maths library. Recorded here once; a library that rounds one of them differently
    // would draw different frames.
    std::ifstream table(BEZIER_TEST_DATA "/scene/view_rotations.txt");
    ASSERT_TRUE(table.good());
    int32_t source = 0;
    uint32_t cx, sx, cz, sz;
    int rows = 0;
    while (table >> std::dec >> source >> std::hex >> cx >> sx >> cz >> sz) {
        const ViewRotation r = viewRotation(source, source);
        EXPECT_EQ(std::bit_cast<uint32_t>(r.cx), cx) << source;
        EXPECT_EQ(std::bit_cast<uint32_t>(r.sx), sx) << source;
        EXPECT_EQ(std::bit_cast<uint32_t>(r.cz), cz) << source;
        EXPECT_EQ(std::bit_cast<uint32_t>(r.sz), sz) << source;
        ++rows;
    }
    EXPECT_EQ(rows, 512);
}

TEST_F(ControlNetTest, DragOfPointFiveCommitsTheDroppedPosition) {
    hold(5, 260, 366, 290, 356, true);
    transformControlPoints();
    applyDragPreview();
    EXPECT_EQ(modelView.points[5].x, -210.0f);
    commitDrag();
    EXPECT_EQ(model.points[5].x, -70.0f);
    EXPECT_EQ(model.points[5].y, -48.133331298828125f);
    EXPECT_EQ(model.points[5].z, 12.0f);

    interaction.selected = kNoSelection;
    interaction.dragging = 0;
    transformControlPoints();
    EXPECT_EQ(std::nearbyint(modelView.points[5].x) + 500, 290);
    EXPECT_EQ(std::nearbyint(modelView.points[5].y) + 500, 356);
}

TEST_F(ControlNetTest, DropsAtTurnedViewsGiveTheExactModelPoints) {
    // Expected bits from an independent model of the transform; a compiler that skips
    // the rounding of a sine or cosine to float gets some of them wrong by one unit.
    struct Case {
        int32_t sourceX, sourceZ;
        float x, y, z;
        uint32_t modelX, modelY, modelZ;
    } cases[] = {
        {328, 21, -1360 + 0.3f, 98 + 0.7f, 50, 0xc3df5355, 0x4283f6ee, 0x425882dd},
        {100, 400, 250 + 0.3f, -300 + 0.7f, -120, 0xc2a32534, 0x40625d45, 0xc2d9b235},
        {511, 511, 7 + 0.3f, 9 + 0.7f, 11, 0x401e42d5, 0x404fdef9, 0x40682219},
        {128, 256, -500 + 0.3f, 400 + 0.7f, 33, 0x43269110, 0xc130000b, 0xc3059113},
        {37, 301, 123 + 0.3f, -456 + 0.7f, 789, 0xc2e5363a, 0xc194ef02, 0x438dc893},
        {450, 77, -1 + 0.3f, -2 + 0.7f, -3, 0x3e5ba902, 0xbf815313, 0xbed66eae},
    };
    for (const Case& c : cases) {
        resetEverything();
        interaction.angleSourceX = c.sourceX;
        interaction.angleSourceZ = c.sourceZ;
        interaction.selected = 12;
        modelView.points[12] = ControlPoint{c.x, c.y, c.z};
        commitDrag();
        EXPECT_EQ(std::bit_cast<uint32_t>(model.points[12].x), c.modelX) << c.sourceX << "," << c.sourceZ;
        EXPECT_EQ(std::bit_cast<uint32_t>(model.points[12].y), c.modelY) << c.sourceX << "," << c.sourceZ;
        EXPECT_EQ(std::bit_cast<uint32_t>(model.points[12].z), c.modelZ) << c.sourceX << "," << c.sourceZ;
    }
}

TEST_F(ControlNetTest, PreviewDoesNotAccumulateAndNeedsBothSelectionAndMovement) {
    hold(12, 680, 680, 700, 650, false);
    transformControlPoints();
    applyDragPreview();  // armed, not dragging: no offset
    EXPECT_EQ(modelView.points[12].x, 180.0f);
    interaction.dragging = 1;
    for (int frame = 0; frame < 3; ++frame) {
        transformControlPoints();
        applyDragPreview();
    }
    EXPECT_EQ(modelView.points[12].x, 200.0f);
    EXPECT_EQ(modelView.points[12].y, 150.0f);
    EXPECT_EQ(modelView.points[12].z, 180.0f);
}

TEST_F(ControlNetTest, DropAtAnyAngleComesBackWhereItWasDrawn) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        resetEverything();
        interaction.angleSourceX = static_cast<int32_t>(random() % 512);
        interaction.angleSourceZ = static_cast<int32_t>(random() % 512);
        const uint8_t k = static_cast<uint8_t>(random() % 16);
        const int32_t x = static_cast<int32_t>(random() % 1000) - 500;
        const int32_t y = static_cast<int32_t>(random() % 1000) - 500;
        hold(k, 0, 0, x, y, true);
        transformControlPoints();
        applyDragPreview();
        const ControlPoint drawn = modelView.points[k];
        commitDrag();
        interaction.selected = kNoSelection;
        transformControlPoints();
        EXPECT_NEAR(modelView.points[k].x, drawn.x, 1e-3) << trial;
        EXPECT_NEAR(modelView.points[k].y, drawn.y, 1e-3) << trial;
        EXPECT_NEAR(modelView.points[k].z, drawn.z, 1e-3) << trial;  // a drag moves in x and y only
    }
}

}  // namespace
