/*
 * Tests the search that moves a touch to the closest pickable pixel within a radius. The tests
 * share one grid: mark fills it, and pickable, handed to the search as its predicate, reads it, so
 * mark has to run before each search. A table covers distance, ties, the rim and the frame's
 * edges; a second test uses distances whose squares are large.
 */
#include "platform/web/touch_pick.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "raster/frame_image.h"

namespace {

// The fixture: a few pickable pixels on an otherwise empty frame.
bool marked[kImageSize][kImageSize];

// Has no bounds check, so the search may ask only about pixels inside the frame, even when the
// disc reaches beyond it.
bool pickable(int32_t x, int32_t y) { return marked[y][x]; }

void mark(std::initializer_list<std::pair<int32_t, int32_t>> pixels) {
    // Clears the previous case's pixels first, or they could win the next search.
    for (auto& row : marked) {
        for (bool& pixel : row) pixel = false;
    }
    for (const auto& [x, y] : pixels) marked[y][x] = true;
}

struct Case {
    const char* what;
    std::initializer_list<std::pair<int32_t, int32_t>> pickablePixels;
    int32_t x, y, radius;
    bool found;
    // Compared only when a pixel is both expected and found.
    int32_t expectedX, expectedY;
};

TEST(TouchPickTest, TheNearestPickablePixelWithinTheDiscWins) {
    // Squared distances decide: 20 right is 400 and 12 down is 144, so the second wins. The three
    // tied pixels are each at 34, and row 497 comes first. The corner at 19, 19 gives 722, over 26
    // squared, 676.
    const Case cases[] = {
        {"under the finger", {{500, 500}, {503, 500}}, 500, 500, 26, true, 500, 500},
        {"the nearer of two", {{520, 500}, {500, 512}}, 500, 500, 26, true, 500, 512},
        {"a tie goes to the first in row order", {{505, 503}, {495, 497}, {503, 505}}, 500, 500, 26, true, 495, 497},
        {"same row: the left one", {{504, 500}, {496, 500}}, 500, 500, 26, true, 496, 500},
        {"on the rim", {{526, 500}}, 500, 500, 26, true, 526, 500},
        {"in the square's corner, outside the disc", {{519, 519}}, 500, 500, 26, false, 0, 0},
        {"just beyond the rim", {{527, 500}}, 500, 500, 26, false, 0, 0},
        {"nothing near", {{100, 100}}, 500, 500, 26, false, 0, 0},
        {"the disc clipped at the frame's corner", {{0, 0}}, 3, 4, 26, true, 0, 0},
        {"the far corner", {{999, 999}}, 990, 995, 26, true, 999, 999},
        {"a touch beside the frame reaches into it", {{0, 10}}, -20, 10, 26, true, 0, 10},
        {"zero radius: the pixel itself only", {{501, 500}}, 500, 500, 0, false, 0, 0},
        {"negative radius: nothing", {{500, 500}}, 500, 500, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        mark(c.pickablePixels);
        int32_t x = -7, y = -7;
        const bool found = nearestPickablePixel(c.x, c.y, c.radius, pickable, &x, &y);
        EXPECT_EQ(found, c.found) << c.what;
        if (found && c.found) {
            EXPECT_EQ(x, c.expectedX) << c.what;
            EXPECT_EQ(y, c.expectedY) << c.what;
        }
    }
}

// A disc as large as the frame from far outside it: the squares stay exact.
TEST(TouchPickTest, AWholeFrameRadiusFromFarAwayStaysExact) {
    mark({{999, 0}});
    int32_t x = 0, y = 0;
    // The radius squared is 3,600,000,000, more than a signed 32-bit integer holds.
    ASSERT_TRUE(nearestPickablePixel(-30000, -30000, 60000, pickable, &x, &y));
    EXPECT_EQ(x, 999);
    EXPECT_EQ(y, 0);
}

}  // namespace
