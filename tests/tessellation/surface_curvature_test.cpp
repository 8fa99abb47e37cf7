#include "tessellation/surface_curvature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Bernstein coefficients on [-1, 1] (x = 2t - 1) of 1, x and x^2 as cubics: a tensor net
// of them is exactly the polynomial surface.
constexpr double kLinear[4] = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};
constexpr double kSquare[4] = {1.0, -1.0 / 3.0, -1.0 / 3.0, 1.0};

// A size at which every net point below is exact in float (ninths of 288 are whole).
constexpr double kSize = 288.0;

// The net whose point at row r, column c is f(c, r), times `size`.
void netOf(ControlPoint view[kPointCount], double size, const std::function<ControlPoint(int, int)>& f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const ControlPoint p = f(c, r);
            view[4 * r + c] = ControlPoint{static_cast<float>(p.x * size), static_cast<float>(p.y * size),
                                           static_cast<float>(p.z * size)};
        }
    }
}

// Every (u, v) of a 9 x 9 grid over the whole patch, edges included.
void forGrid(const std::function<void(double, double)>& f) {
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) f(i / 8.0, j / 8.0);
}

struct SurfaceCurvature {
    double mean, gaussian, absolute;
};

SurfaceCurvature curvature(const ControlPoint view[kPointCount], double u, double v) {
    SurfaceCurvature k{};
    const PatchPolynomial p = patchPolynomial(view);
    EXPECT_TRUE(surfaceCurvatureAt(Curvature::kMean, p, u, v, &k.mean)) << u << ", " << v;
    EXPECT_TRUE(surfaceCurvatureAt(Curvature::kGaussian, p, u, v, &k.gaussian)) << u << ", " << v;
    EXPECT_TRUE(surfaceCurvatureAt(Curvature::kAbsolute, p, u, v, &k.absolute)) << u << ", " << v;
    return k;
}

TEST(SurfaceCurvature, KnownSurfacesHaveTheirSigns) {
    ControlPoint view[kPointCount];
    // A cylinder-like patch: a cubic arc swept along a straight line, x(u) a bent profile
    // in x and z, y linear in v. Its Gaussian curvature is 0.
    netOf(view, kSize, [](int c, int r) {
        const double bend[4] = {0.0, 0.9, 0.4, -0.3};
        return ControlPoint{static_cast<float>(kLinear[c]), static_cast<float>(kLinear[r]), static_cast<float>(bend[c])};
    });
    forGrid([&](double u, double v) {
        const SurfaceCurvature k = curvature(view, u, v);
        EXPECT_NEAR(k.gaussian, 0.0, 1e-15) << u << ", " << v;
        EXPECT_GT(k.absolute, 0.0) << u << ", " << v;
        EXPECT_NEAR(k.absolute, 2.0 * std::abs(k.mean), 1e-15) << u << ", " << v;
    });
    // A saddle, z = x y: K < 0 everywhere, and at the middle k1 = 1, k2 = -1 (per unit of
    // the net: times 1/size in view units).
    netOf(view, kSize, [](int c, int r) {
        return ControlPoint{static_cast<float>(kLinear[c]), static_cast<float>(kLinear[r]),
                            static_cast<float>(kLinear[c] * kLinear[r])};
    });
    forGrid([&](double u, double v) { EXPECT_LT(curvature(view, u, v).gaussian, 0.0) << u << ", " << v; });
    SurfaceCurvature middle = curvature(view, 0.5, 0.5);
    EXPECT_NEAR(middle.gaussian, -1.0 / (kSize * kSize), 1e-12);
    EXPECT_NEAR(middle.mean, 0.0, 1e-12);
    EXPECT_NEAR(middle.absolute, 2.0 / kSize, 1e-12);
    // A bump, z = (x^2 + y^2) / 2, opening towards +z, the side the normal Su x Sv points to:
    // K > 0 and H > 0 everywhere; at the apex k1 = k2 = 1.
    netOf(view, kSize, [](int c, int r) {
        return ControlPoint{static_cast<float>(kLinear[c]), static_cast<float>(kLinear[r]),
                            static_cast<float>((kSquare[c] + kSquare[r]) / 2.0)};
    });
    forGrid([&](double u, double v) {
        const SurfaceCurvature k = curvature(view, u, v);
        EXPECT_GT(k.gaussian, 0.0) << u << ", " << v;
        EXPECT_GT(k.mean, 0.0) << u << ", " << v;
    });
    middle = curvature(view, 0.5, 0.5);
    EXPECT_NEAR(middle.gaussian, 1.0 / (kSize * kSize), 1e-12);
    EXPECT_NEAR(middle.mean, 1.0 / kSize, 1e-12);
    EXPECT_NEAR(middle.absolute, 2.0 / kSize, 1e-12);
    // The same bump seen from its back (its net mirrored in u): H changes sign, K not.
    ControlPoint mirrored[kPointCount];
    for (int k = 0; k < kPointCount; ++k) mirrored[k] = view[4 * (k / 4) + 3 - k % 4];
    EXPECT_NEAR(curvature(mirrored, 0.5, 0.5).mean, -1.0 / kSize, 1e-12);
    EXPECT_NEAR(curvature(mirrored, 0.5, 0.5).gaussian, 1.0 / (kSize * kSize), 1e-12);
}

TEST(SurfaceCurvature, APlaneHasNone) {
    // A plane tilted in view space, its net uneven within it: H = K = 0 up to rounding.
    ControlPoint view[kPointCount];
    netOf(view, 1.0, [](int c, int r) {
        const double x = 40.0 * c + 7.0 * r * r, y = 30.0 * r - 5.0 * c * c;
        return ControlPoint{static_cast<float>(x), static_cast<float>(y), static_cast<float>(0.5 * x - 0.25 * y)};
    });
    forGrid([&](double u, double v) {
        const SurfaceCurvature k = curvature(view, u, v);
        EXPECT_NEAR(k.mean, 0.0, 1e-12) << u << ", " << v;
        EXPECT_NEAR(k.gaussian, 0.0, 1e-15) << u << ", " << v;
    });
    // A net that is one point has no curvature at all.
    for (ControlPoint& p : view) p = ControlPoint{3.0f, 4.0f, 5.0f};
    double k;
    EXPECT_FALSE(surfaceCurvatureAt(Curvature::kMean, patchPolynomial(view), 0.5, 0.5, &k));
}

// A net whose first row is one point: along v = 0 the surface collapses (Su = 0), and the
// curvature there is the one a step of 1/1024 into the patch, where the lit rule takes
// its normal; a net that is a line has none anywhere.
TEST(SurfaceCurvature, ACollapsedEdgeTakesTheLitRulesPoint) {
    ControlPoint view[kPointCount];
    netOf(view, kSize, [](int c, int r) {
        const double height[4] = {0.0, 0.4, 0.6, 0.2};
        if (r == 0) return ControlPoint{0.0f, -1.0f, 0.0f};
        return ControlPoint{static_cast<float>(kLinear[c] * r / 3.0), static_cast<float>(kLinear[r]),
                            static_cast<float>(height[c] * r / 3.0)};
    });
    const PatchPolynomial p = patchPolynomial(view);
    for (const Curvature which : {Curvature::kMean, Curvature::kGaussian, Curvature::kAbsolute}) {
        for (const double u : {0.0, 0.25, 0.5, 1.0}) {
            double atEdge = 0, inside = 0;
            ASSERT_TRUE(surfaceCurvatureAt(which, p, u, 0.0, &atEdge)) << u;
            ASSERT_TRUE(surfaceCurvatureAt(which, p, u, 1.0 / 1024.0, &inside)) << u;
            EXPECT_EQ(atEdge, inside) << u;
        }
    }
    for (int k = 0; k < kPointCount; ++k) view[k] = ControlPoint{static_cast<float>(k), 2.0f * k, 0.0f};
    double k;
    EXPECT_FALSE(surfaceCurvatureAt(Curvature::kMean, patchPolynomial(view), 0.3, 0.6, &k));
}

}  // namespace
