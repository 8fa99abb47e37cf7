#include "common/exact_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(RoundToInt32, TiesGoToEvenAndOutOfRangeGivesMinimum) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int32_t out;
    } cases[] = {
        {2.5f, 2},          {3.5f, 4},           {-2.5f, -2},         {-3.5f, -4},
        {0.5f, 0},          {-0.5f, 0},          {1.5f, 2},           {0.49999997f, 0},
        {2.5000002f, 3},    {-1.4999999f, -1},   {8388607.5f, 8388608}, {8388609.0f, 8388609},
        {2147483520.0f, 2147483520}, {-2147483648.0f, INT32_MIN}, {2147483648.0f, INT32_MIN},
        {-2147483904.0f, INT32_MIN}, {1e20f, INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN},
        {nan, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundToInt32Portable(c.in), c.out) << c.in;
        EXPECT_EQ(roundToInt32ByNearbyInt(c.in), c.out) << c.in;
        EXPECT_EQ(roundToInt32(c.in), c.out) << c.in;
    }
}

// The web build's rounding (nearbyint) against the portable one on
// every kind of float: random bits, halves, and values near the ends of the range.
TEST(RoundToInt32, TheRoundEvenFormAgreesOnEveryKindOfValue) {
    std::mt19937 random(17);
    for (int i = 0; i < 300000; ++i) {
        uint32_t bits = random();
        if (i % 3 == 1) bits = std::bit_cast<uint32_t>(std::floor(std::bit_cast<float>(bits & 0xCEFFFFFFu)) + 0.5f);
        const float x = std::bit_cast<float>(bits);
        ASSERT_EQ(roundToInt32ByNearbyInt(x), roundToInt32Portable(x)) << x << " bits " << bits;
    }
}

TEST(RoundDoubleToInt32, TiesGoToEvenAndOutOfRangeGivesMinimum) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int32_t out;
    } cases[] = {
        {2.5, 2},           {3.5, 4},             {-2.5, -2},          {-3.5, -4},
        {0.5, 0},           {-0.5, 0},            {254.5, 254},        {253.5, 254},
        {0.49999999999999994, 0}, {127.50000000000001, 128}, {-1.4999999999999998, -1},
        {4503599627370495.5, INT32_MIN}, {2147483646.5, 2147483646}, {2147483647.4, 2147483647},
        {2147483647.5, INT32_MIN}, {-2147483648.0, INT32_MIN}, {-2147483648.5, INT32_MIN},
        {-2147483647.5, -2147483648}, {1e300, INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN}, {nan, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(roundDoubleToInt32(c.in), c.out) << c.in;
}

TEST(WrapArithmetic, WrapsLikeTheProcessorAndNeverTraps) {
    EXPECT_EQ(wrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrapSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrapMul(65536, 65536), 0);
    // -3 * 2^30 is -3221225472; adding 2^32 gives 2^30.
    EXPECT_EQ(wrapMul(-3, 0x40000000), 0x40000000);
    EXPECT_EQ(divTrunc(-7, 2), -3);
    EXPECT_EQ(divTrunc(7, -2), -3);
    // The true quotient, 2^31, does not fit in int32_t.
    EXPECT_EQ(divTrunc(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(diff16(-32768, 32767), 1);  // wraps modulo 2^16
    EXPECT_EQ(diff16(60000, 0), -5536);
    EXPECT_EQ(toInt16OrMin(32767), 32767);
    EXPECT_EQ(toInt16OrMin(32768), -32768);
    // Wrapping would give 25536 here, and clamping would give 32767 for 32768 above.
    EXPECT_EQ(toInt16OrMin(-40000), -32768);
    EXPECT_EQ(toInt16OrMin(INT32_MIN), -32768);
}

}  // namespace
