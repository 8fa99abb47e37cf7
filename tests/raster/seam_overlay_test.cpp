#include "raster/seam_overlay.h"

#include <gtest/gtest.h>

#include "raster/frame_image.h"
#include "seam_fixtures.h"

namespace {

Model model;
SharedEdges shared;

// The split patch's seam runs at x = 96 (model units, here view units too) from y = 0 to
// y = 192 + 24: a curve that the overlay draws in the continuity's colour, end to end.
TEST(SeamOverlay, ASeamIsDrawnThroughItsSamplesInItsColour) {
    weld(splitAtHalf(false), &model);
    findSharedEdges(model, &shared);
    ASSERT_EQ(shared.count, 1);
    for (Continuity c : {Continuity::None, Continuity::G0, Continuity::G1, Continuity::G2}) {
        clearFrame();
        drawSeams(model, model.points, shared.edges, &c, 1);
        int32_t coloured = 0, other = 0;
        for (uint32_t p : frameImage.pixels) {
            coloured += p == kSeamPixel[static_cast<int32_t>(c)];
            other += p != kClearPixel && p != kSeamPixel[static_cast<int32_t>(c)];
        }
        EXPECT_EQ(other, 0);
        EXPECT_GT(coloured, 150);  // about one pixel a row over its 200 or so rows
        // Both ends of the curve: the seam's first and last points.
        const ControlPoint& top = model.points[model.patchPoints[0][3]];
        const ControlPoint& bottom = model.points[model.patchPoints[0][15]];
        EXPECT_EQ(frameImage.pixels[screenRow(top.y) * kImageSize + screenColumn(top.x)], kSeamPixel[static_cast<int32_t>(c)]);
        EXPECT_EQ(pickByteAt(screenColumn(bottom.x), screenRow(bottom.y) - 1), kNoPick);
    }
}

TEST(SeamOverlay, TheColoursHaveNothingToPickAndDifferFromTheNet) {
    for (uint32_t pixel : kSeamPixel) {
        EXPECT_EQ(pixel >> 24, kNoPick);
        EXPECT_NE(pixel, kNetPixel);
    }
}

}  // namespace
