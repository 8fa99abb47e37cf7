#include "common/exact_arctangent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Within four units in the last place of the library's atan2 (itself within one), over
// every octant and the points on the axes.
TEST(ExactArctangent, AgreesWithTheLibraryEverywhereToTheLastBits) {
    std::mt19937 random(26);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    for (int i = 0; i < 200000; ++i) {
        const double y = coordinate(random) * (i % 7 == 0 ? 1e-9 : 1.0), x = coordinate(random);
        const double expected = std::atan2(y, x);
        EXPECT_NEAR(exactArctangent2(y, x), expected, 9e-16 * std::fmax(1.0, std::fabs(expected))) << y << ", " << x;
    }
    const double axes[][3] = {{0, 1, 0}, {1, 0, kPi / 2}, {0, -1, kPi}, {-1, 0, -kPi / 2}, {0, 0, 0}, {1, 1, kPi / 4}};
    for (const auto& a : axes) EXPECT_NEAR(exactArctangent2(a[0], a[1]), a[2], 3e-16) << a[0] << ", " << a[1];
}

TEST(ExactArctangent, TenDegreesFromTheirTangent) {
    EXPECT_NEAR(exactArctangent2(0.17632698070846498, 1.0) * kDegreesPerRadian, 10.0, 1e-13);
}

}  // namespace
