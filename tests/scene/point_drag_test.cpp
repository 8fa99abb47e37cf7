// The axis lock's travel: the cursor's offset projected on the axis's direction on screen,
// in model units; nothing for an axis seen end-on, at the standard views' quarter turns
// (whose cosines are not quite 0) as at the starting view.

#include "scene/point_drag.h"

#include <gtest/gtest.h>

namespace {

TEST(PointDrag, AnAxisMovesByTheOffsetAlongItsScreenDirectionAndNotAtAllEndOn) {
    const struct {
        int32_t angleX, angleZ;
        uint8_t axis;
        int32_t dx, dy;
        double travel;  // at zoom 1: three pixels a model unit
        bool exact;     // end-on: exactly nothing
    } cases[] = {
        {0, 0, kAxisX, 30, 99, 10.0, false},    // the starting view: x across, y down, z end-on
        {0, 0, kAxisY, 99, -30, -10.0, false},
        {0, 0, kAxisZ, 30, 30, 0.0, true},
        {384, 0, kAxisY, 30, 30, 0.0, true},    // the front view looks along y
        {384, 0, kAxisZ, 7, 30, -10.0, false},  // with z up
        {256, 0, kAxisZ, 30, 30, 0.0, true},    // the top view looks along -z
        {256, 0, kAxisY, 0, 30, -10.0, false},  // with y up
        {0, 128, kAxisX, 5, 30, -10.0, false},  // a quarter turn about the view axis: x points up
        {64, 0, kAxisY, 0, 30, 10.0 / 0.70710678118654752, false},  // y leans away: it travels farther
    };
    for (const auto& c : cases) {
        ViewPlacement placement{};
        const ViewMap map = viewMapOf(placement, c.angleX, c.angleZ);
        const double travel = axisTravel(map, c.axis, c.dx, c.dy);
        if (c.exact) {
            EXPECT_EQ(travel, 0.0) << c.angleX << " " << c.angleZ << " " << int{c.axis};
        } else {
            EXPECT_NEAR(travel, c.travel, 1e-5) << c.angleX << " " << c.angleZ << " " << int{c.axis};
        }
    }
}

}  // namespace
