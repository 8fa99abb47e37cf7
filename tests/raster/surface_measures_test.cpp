#include "raster/surface_measures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Direction {
    double c[3];
};

TEST(SurfaceMeasures, BandsAreCountedEdgesAndAValueOnAnEdgeBelongsAbove) {
    const BandEdges zebra = bandEdges(-1.0, 1.0, 16);
    ASSERT_EQ(zebra.count, 15);
    EXPECT_EQ(zebra.edge[0], -0.875);
    EXPECT_EQ(zebra.edge[7], 0.0);
    const struct {
        double value;
        int32_t band;
    } cases[] = {{-1.0, 0}, {-0.875, 1}, {std::nextafter(-0.875, -1.0), 0}, {0.0, 8}, {-0.0, 8}, {0.9999, 15}, {1.0, 15}, {7.0, 15}, {-7.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(bandOf(c.value, zebra), c.band) << c.value;
    for (int32_t bands = kMinBands; bands <= kMaxBands; bands *= 2) {
        const BandEdges e = bandEdges(0.0, 1.0, bands);
        for (int32_t k = 0; k < bands; ++k) {
            const double middle = (k + 0.5) / bands;
            EXPECT_EQ(bandOf(middle, e), k) << bands;
            EXPECT_EQ(bandOf(static_cast<double>(k) / bands, e), k) << bands;
        }
    }
}

// Directions of any length read as their unit normals.
TEST(SurfaceMeasures, ZebraIsophotesAndDraftReadTheNormalAsTheyShould) {
    // Facing the viewer: the view direction comes straight back, r.x = 0; light full.
    EXPECT_EQ(zebraValue(Direction{0, 0, -3}.c), 0.0);
    EXPECT_EQ(squaredIsophoteValue(Direction{0, 0, -3}.c), 1.0);
    EXPECT_EQ(squaredIsophoteValue(Direction{0, 0, 0.5}.c), 1.0);  // the back side alike
    // Tilted 45 degrees to the left or right: the reflection leaves sideways, r = (-+1, 0, 0).
    EXPECT_EQ(zebraValue(Direction{-2, 0, -2}.c), -1.0);
    EXPECT_EQ(zebraValue(Direction{2, 0, -2}.c), 1.0);
    EXPECT_EQ(zebraValue(Direction{0, 5, -5}.c), 0.0);  // tilted up or down: no sideways part
    EXPECT_EQ(squaredIsophoteValue(Direction{7, 0, 0}.c), 0.0);  // edge on: no light
    // 4 bands of n.l: edges 1/4, 1/2, 3/4. n.l = 0.8 is band 3, 0.6 band 2, 0.75 on an
    // edge band 3.
    const BandEdges squared = bandEdges(0.0, 1.0, 4, true);
    auto isophote = [&](const Direction& d) { return isophoteColour(d.c, squared); };
    EXPECT_EQ(isophote(Direction{0, 0, -1}).red, kIsophoteFront.red);
    EXPECT_EQ(isophote(Direction{0, 0, 1}).blue, kIsophoteBack.blue);
    EXPECT_EQ(isophote(Direction{6, 0, -8}).red, kIsophoteFront.red);
    EXPECT_EQ(isophote(Direction{8, 0, -6}).red, kIsophoteFrontDark.red);
    EXPECT_EQ(isophote(Direction{0, 0.6614378277661477, -0.75}).green, kIsophoteFront.green);
    // Draft against the model's z axis (here the view's): vertical faces within the band.
    const double z[3] = {0, 0, 1};
    auto draft = [&](const Direction& d, int32_t step) { return draftColour(d.c, z, step).green; };
    EXPECT_EQ(draft(Direction{1, 0, 0}, kDefaultDraftStep), kDraftVertical.green);
    EXPECT_EQ(draft(Direction{20, 0, 1}, kDefaultDraftStep), kDraftVertical.green);   // 2.9 degrees
    EXPECT_EQ(draft(Direction{1, 0, 0.06}, kDefaultDraftStep), kDraftUp.green);       // 3.4 degrees
    EXPECT_EQ(draft(Direction{1, 0, -0.06}, kDefaultDraftStep), kDraftDown.green);
    EXPECT_EQ(draft(Direction{1, 0, 0.06}, kDefaultDraftStep + 1), kDraftVertical.green);  // within 5 degrees
    EXPECT_EQ(draft(Direction{0, 0, -1}, 0), kDraftDown.green);
}

TEST(SurfaceMeasures, DraftSinesAreTheLibrarysForTheirAngles) {
    for (int32_t k = 0; k < kDraftSteps; ++k)
        EXPECT_NEAR(kDraftSines[k], std::sin(kDraftTenths[k] / 10.0 * 3.14159265358979323846 / 180.0), 1e-17) << k;
}

TEST(SurfaceMeasures, CurvatureRampRunsBlueWhiteRedOverTheScale) {
    const struct {
        double value;
        int32_t exponent;
        BandColour colour;
    } cases[] = {
        {0.0, 0, {255, 255, 255}},       {1.0, 0, {255, 0, 0}},   {-1.0, 0, {0, 0, 255}},
        {0.25, -1, {255, 128, 128}},     // t = 1/2: 127.5 rounds to even, 128
        {-3.0, 2, {64, 64, 255}},        // t = -3/4: 63.75
        {1e9, 0, {255, 0, 0}},           {-1e9, 3, {0, 0, 255}},  // held to the ramp's ends
        {0.5, 2, {255, 223, 223}},       // t = 1/8: 223.125
    };
    for (const auto& c : cases) {
        const BandColour got = curvatureColour(c.value, curvatureScaleFactor(c.exponent));
        EXPECT_EQ(got.red, c.colour.red) << c.value;
        EXPECT_EQ(got.green, c.colour.green) << c.value;
        EXPECT_EQ(got.blue, c.colour.blue) << c.value;
    }
}

TEST(SurfaceMeasures, TheScaleIsTheSmallestPowerOfTwoHolding95PerCent) {
    MagnitudeCounts counts;
    clearMagnitudes(counts);
    EXPECT_EQ(scaleExponent(counts), 0);  // nothing noted
    // 95 values up to 0.3 (held by 2^-1) and 5 larger: 2^-1 holds 95 %.
    for (int k = 0; k < 95; ++k) noteMagnitude(counts, static_cast<float>((k % 2 ? -0.3 : 0.3) * k / 95.0));
    for (int k = 0; k < 5; ++k) noteMagnitude(counts, 40.0f);
    EXPECT_EQ(scaleExponent(counts), -1);
    // One more large one: 95 of 101 is under 95 %, so the scale must hold the large ones.
    noteMagnitude(counts, -40.0f);
    EXPECT_EQ(scaleExponent(counts), 6);
    // A power of two is held by itself; zeros by every scale.
    clearMagnitudes(counts);
    for (int k = 0; k < 19; ++k) noteMagnitude(counts, 0.25f);
    noteMagnitude(counts, 1e30f);
    EXPECT_EQ(scaleExponent(counts), -2);
    clearMagnitudes(counts);
    noteMagnitude(counts, 0.0f);
    EXPECT_EQ(scaleExponent(counts), kMinScaleExponent);
    clearMagnitudes(counts);
    noteMagnitude(counts, 1e-40f);  // below the normal floats
    EXPECT_EQ(scaleExponent(counts), kMinScaleExponent);
}

}  // namespace
