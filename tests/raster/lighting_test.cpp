#include "raster/lighting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool operator==(const VertexColour& a, const VertexColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The front tint where the front side faces the viewer, the back one where the back side
// does, a quarter of the tint edge on, and halves rounded to even.
TEST(Lighting, HeadlightOnTwoSides) {
    const double half = std::sqrt(0.75);
    struct Case {
        SurfaceNormal normal;
        VertexColour expected;
    };
    const Case cases[] = {
        {{0, 0, -1}, kFrontTint},                   // the front side straight on
        {{0, 0, 1}, kBackTint},                     // the back side straight on
        {{1, 0, 0}, {64, 49, 28}},                  // edge on: the ambient share of the front tint, 63.75 up
        {{0, -1, 0}, {64, 49, 28}},
        {{0, half, -0.5}, {159, 122, 70}},          // intensity 0.625: 122.5 to even 122
        {{0, half, 0.5}, {70, 105, 159}},           // the same from behind
        {{0, 0.6, -0.8}, {217, 167, 95}},           // 0.85: 216.75, 166.6, 95.2
        {{0, 0, -1.0000000000000002}, kFrontTint},  // a unit length an ulp long stays within range
    };
    for (const Case& c : cases) {
        const VertexColour got = lightVertex(c.normal);
        EXPECT_TRUE(got == c.expected) << c.normal.x << ", " << c.normal.y << ", " << c.normal.z << ": " << got.red
                                       << ", " << got.green << ", " << got.blue;
    }
}

// No lit vertex is black, whichever way it faces.
TEST(Lighting, NeverBlack) {
    for (int a = 0; a < 360; ++a) {
        const double t = a * 3.14159265358979 / 180.0;
        const VertexColour c = lightVertex(SurfaceNormal{std::cos(t), 0.0, std::sin(t)});
        ASSERT_GE(c.red + c.green + c.blue, (112 + 168 + 255) / 4) << a;
    }
}

}  // namespace
