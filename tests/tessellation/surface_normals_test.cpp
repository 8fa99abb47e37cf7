#include "tessellation/surface_normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

double length(const SurfaceNormal& n) { return std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z); }
double dot(const SurfaceNormal& a, const SurfaceNormal& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The patch written out the long way, sum over rows and columns of B_r(v) B_c(u) P.
SurfaceNormal surfacePoint(const ControlPoint view[kPointCount], double u, double v) {
    auto bernstein = [](int k, double t) {
        const double binomial[4] = {1, 3, 3, 1};
        return binomial[k] * std::pow(t, k) * std::pow(1 - t, 3 - k);
    };
    SurfaceNormal p{0, 0, 0};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double w = bernstein(r, v) * bernstein(c, u);
            p.x += w * view[4 * r + c].x, p.y += w * view[4 * r + c].y, p.z += w * view[4 * r + c].z;
        }
    }
    return p;
}

// The normal of the surface by central differences: d/du x d/dv, made unit.
SurfaceNormal differencedNormal(const ControlPoint view[kPointCount], double u, double v) {
    const double h = 1e-5;
    const SurfaceNormal a = surfacePoint(view, u + h, v), b = surfacePoint(view, u - h, v);
    const SurfaceNormal c = surfacePoint(view, u, v + h), d = surfacePoint(view, u, v - h);
    const double su[3] = {a.x - b.x, a.y - b.y, a.z - b.z}, sv[3] = {c.x - d.x, c.y - d.y, c.z - d.z};
    SurfaceNormal n{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
    const double l = length(n);
    return SurfaceNormal{n.x / l, n.y / l, n.z / l};
}

void randomNet(std::mt19937& random, ControlPoint view[kPointCount]) {
    std::uniform_real_distribution<float> spread(-300.0f, 300.0f);
    for (int k = 0; k < kPointCount; ++k) view[k] = ControlPoint{spread(random), spread(random), spread(random)};
}

bool sameBits(const SurfaceNormal& a, const SurfaceNormal& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The normals of a whole patch, formed with the sums over rows once per v, are the bits
// of each normal formed alone, fallbacks included.
void expectSameAsOneAtATime(const ControlPoint view[kPointCount], const SurfaceNormal normals[kVertexCount],
                            const SurfaceNormal stripNormals[kStripVertexCount], const char* name) {
    for (int n = 0; n < kVertexCount; ++n)
        ASSERT_TRUE(sameBits(normals[n], surfaceNormalAt(view, (n / kSamples + 1) / 16.0, (n % kSamples) / 16.0)))
            << name << " vertex " << n;
    for (int s = 0; s < kStripVertexCount; ++s) {
        float u, v;
        stripParameters(s, &u, &v);
        ASSERT_TRUE(sameBits(stripNormals[s], surfaceNormalAt(view, u, v))) << name << " strip sample " << s;
    }
}

TEST(SurfaceNormals, AWholePatchIsEachNormalAlone) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 20; ++trial) {
        ControlPoint view[kPointCount];
        randomNet(random, view);
        SurfaceNormal normals[kVertexCount], stripNormals[kStripVertexCount], gridOnly[kVertexCount];
        surfaceNormals(view, normals, stripNormals);
        expectSameAsOneAtATime(view, normals, stripNormals, "random net");
        surfaceNormals(view, gridOnly);
        for (int n = 0; n < kVertexCount; ++n) ASSERT_TRUE(sameBits(gridOnly[n], normals[n])) << n;
    }
}

// On random nets, inside the patch, the normal is the one the surface's own shape gives,
// and it points to the side of Su x Sv.
TEST(SurfaceNormals, FollowTheSurfacesShape) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        ControlPoint view[kPointCount];
        randomNet(random, view);
        for (double u = 0.125; u < 1.0; u += 0.25) {
            for (double v = 0.125; v < 1.0; v += 0.25) {
                const SurfaceNormal n = surfaceNormalAt(view, u, v);
                EXPECT_NEAR(length(n), 1.0, 1e-12);
                EXPECT_GT(dot(n, differencedNormal(view, u, v)), 0.9999) << trial << " at " << u << ", " << v;
            }
        }
    }
}

// A flat square net in the picture plane, laid out so that Su x Sv points to the viewer
// (-z), and the same net mirrored: the normal turns round.
TEST(SurfaceNormals, FlatNetsFaceTheWayTheirParametersTurn) {
    ControlPoint view[kPointCount], mirrored[kPointCount];
    for (int k = 0; k < kPointCount; ++k) {
        view[k] = ControlPoint{100.0f * static_cast<float>(k % 4), -100.0f * static_cast<float>(k / 4), 0.0f};
        mirrored[k] = ControlPoint{-view[k].x, view[k].y, 0.0f};
    }
    for (int n = 0; n < kVertexCount; n += 17) {
        const double u = (n / 16 + 1) / 16.0, v = (n % 16) / 16.0;
        const SurfaceNormal front = surfaceNormalAt(view, u, v), back = surfaceNormalAt(mirrored, u, v);
        EXPECT_EQ(front.z, -1.0) << n;
        EXPECT_EQ(back.z, 1.0) << n;
    }
}

// Where the net collapses an edge to one point, or is no surface at all, every sample
// still gets a finite unit normal; at the collapsed edge it is the one the surface
// approaches there.
TEST(SurfaceNormals, SoundWhereADerivativeVanishes) {
    struct Case {
        const char* name;
        void (*shape)(ControlPoint* view);
    };
    const Case cases[] = {
        {"row 0 one point (the v = 0 edge)", [](ControlPoint* p) { for (int c = 0; c < 4; ++c) p[c] = ControlPoint{0, 0, 50}; }},
        {"column 3 one point (the u = 1 edge)", [](ControlPoint* p) { for (int r = 0; r < 4; ++r) p[4 * r + 3] = ControlPoint{10, 20, 30}; }},
        {"two edges meeting at a corner", [](ControlPoint* p) {
             for (int c = 0; c < 4; ++c) p[c] = ControlPoint{0, 0, 0};
             for (int r = 0; r < 4; ++r) p[4 * r] = ControlPoint{0, 0, 0};
         }},
        {"every point the same", [](ControlPoint* p) { for (int k = 0; k < kPointCount; ++k) p[k] = ControlPoint{5, 5, 5}; }},
        {"a line", [](ControlPoint* p) { for (int k = 0; k < kPointCount; ++k) p[k] = ControlPoint{float(k), float(2 * k), 0}; }},
        {"a NaN point", [](ControlPoint* p) { p[5].x = std::numeric_limits<float>::quiet_NaN(); }},
        {"points at the float limit", [](ControlPoint* p) { for (int k = 0; k < kPointCount; k += 3) p[k].z = 3e38f; }},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        ControlPoint view[kPointCount];
        randomNet(random, view);
        c.shape(view);
        SurfaceNormal normals[kVertexCount], stripNormals[kStripVertexCount];
        surfaceNormals(view, normals, stripNormals);
        for (int n = 0; n < kVertexCount; ++n) {
            ASSERT_TRUE(std::isfinite(normals[n].x) && std::isfinite(normals[n].y) && std::isfinite(normals[n].z))
                << c.name << " vertex " << n;
            ASSERT_NEAR(length(normals[n]), 1.0, 1e-12) << c.name << " vertex " << n;
        }
        expectSameAsOneAtATime(view, normals, stripNormals, c.name);
    }
    // At the collapsed v = 0 edge the normal is close to its neighbour's one sample in.
    ControlPoint view[kPointCount];
    randomNet(random, view);
    cases[0].shape(view);
    for (int i = 0; i < kSamples; ++i) {
        const SurfaceNormal edge = surfaceNormalAt(view, (i + 1) / 16.0, 0.0);
        const SurfaceNormal near = surfaceNormalAt(view, (i + 1) / 16.0, 1.0 / 256.0);
        EXPECT_GT(dot(edge, near), 0.99) << "u " << (i + 1) / 16.0;
    }
}

}  // namespace
