// The surface modes on whole frames: stripes that run on across a seam where the surface
// is smooth and break where it creases, and the scale of the curvature ramp.

#include "raster/surface_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/frame_pipeline.h"
#include "raster/surface_image.h"
#include "test_support.h"

namespace {

// A dome z = f(x) + g(y): an arch f across u, a lower one g across v, on a lattice of
// 4 rows and `columns` columns of these x and f values.
void domeModel(Model& m, const std::vector<float>& xs, const std::vector<float>& fs, int32_t patches) {
    const float ys[4] = {-120.0f, -40.0f, 40.0f, 120.0f};
    const float gs[4] = {0.0f, -50.0f, -50.0f, 0.0f};
    const auto columns = static_cast<int32_t>(xs.size());
    m.patchCount = patches;
    m.pointCount = 4 * columns;
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < columns; ++c) m.points[r * columns + c] = ControlPoint{xs[c], ys[r], fs[c] + gs[r]};
    for (int32_t p = 0; p < patches; ++p)
        for (int32_t k = 0; k < kPointCount; ++k) m.patchPoints[p][k] = (k / 4) * columns + 3 * p + k % 4;
}

// The whole dome, and the same split exactly at u = 1/2 (de Casteljau: every value is
// exact in float), the halves sharing the seam's points.
void wholeDome(Model& m) { domeModel(m, {-120, -40, 40, 120}, {0, -80, -80, 0}, 1); }
void splitDome(Model& m) { domeModel(m, {-120, -80, -40, 0, 40, 80, 120}, {0, -40, -60, -60, -60, -40, 0}, 2); }
// The split dome with its right half's slope across the seam raised by tan 10 degrees:
// the seam lies on the arch's crest, where the left half is level, so the halves meet at
// a crease of 10 degrees. A linear function of x added to z keeps each half a cubic.
void creasedDome(Model& m) {
    splitDome(m);
    const float tan10 = 0.17632698f;
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 4; c < 7; ++c) m.points[r * 7 + c].z -= tan10 * m.points[r * 7 + c].x;
}

// The frame of `m` at the view's angles in a surface mode, with 16 stripes or bands.
void drawInMode(const Model& m, DisplayMode mode, int32_t angleX, int32_t angleZ) {
    resetEverything();
    EXPECT_TRUE(installModel(m));
    interaction.mode = mode;
    interaction.angleSourceX = angleX;
    interaction.angleSourceZ = angleZ;
    renderFrame();
}

// Per pixel: -1 off the surface, else the patch; and the frame's colour.
struct Picture {
    std::vector<int32_t> patch;
    std::vector<uint32_t> colour;
    std::vector<double> v;
};

Picture picture() {
    Picture p{std::vector<int32_t>(kPixelCount, -1), std::vector<uint32_t>(kPixelCount), std::vector<double>(kPixelCount)};
    for (int32_t at = 0; at < kPixelCount; ++at) {
        SurfacePoint s;
        if (surfacePointAt(at % kImageSize, at / kImageSize, &s)) {
            p.patch[at] = s.patch;
            p.v[at] = s.v;
        }
        p.colour[at] = frameImage.pixels[at] & 0xFFFFFF;
    }
    return p;
}

// Whether any pixel within `reach` pixels of `at` (rows and columns) passes `test`, which
// gets the neighbour's element, or -1 for one beyond the image.
template <typename Test>
bool anyNeighbour(int32_t at, int32_t reach, const Test& test) {
    const int32_t c = at % kImageSize, r = at / kImageSize;
    for (int32_t dr = -reach; dr <= reach; ++dr)
        for (int32_t dc = -reach; dc <= reach; ++dc) {
            const int32_t x = c + dc, y = r + dr;
            const bool inside = x >= 0 && y >= 0 && x < kImageSize && y < kImageSize;
            if (test(inside ? y * kImageSize + x : -1)) return true;
        }
    return false;
}

// Near a pixel of another patch (a seam), of no surface or of the image's edge.
bool nearAnEdge(const Picture& p, int32_t at, int32_t reach) {
    return anyNeighbour(at, reach, [&](int32_t n) { return n < 0 || p.patch[n] != p.patch[at]; });
}

// Near a surface pixel of another colour: a stripe's edge.
bool nearAStripeEdge(const Picture& p, int32_t at, int32_t reach) {
    return anyNeighbour(at, reach, [&](int32_t n) { return n >= 0 && p.patch[n] >= 0 && p.colour[n] != p.colour[at]; });
}

// The pairs of neighbouring pixels (one row apart or one column apart) on the two sides of
// the seam, ordered along it (by the first side's v), with the colour on each side.
struct SeamPair {
    double v;
    uint32_t first, second;
};

std::vector<SeamPair> acrossTheSeam(const Picture& p) {
    std::vector<SeamPair> pairs;
    for (int32_t r = 0; r + 1 < kImageSize; ++r)
        for (int32_t c = 0; c + 1 < kImageSize; ++c) {
            const int32_t at = r * kImageSize + c;
            for (const int32_t next : {at + 1, at + kImageSize}) {
                if (p.patch[at] < 0 || p.patch[next] < 0 || p.patch[at] == p.patch[next]) continue;
                const bool firstHere = p.patch[at] == 0;
                const int32_t a = firstHere ? at : next, b = firstHere ? next : at;
                pairs.push_back({p.v[a], p.colour[a], p.colour[b]});
            }
        }
    std::sort(pairs.begin(), pairs.end(), [](const SeamPair& x, const SeamPair& y) { return x.v < y.v; });
    return pairs;
}

// Of the stripe edges that meet the seam on its first side, the share (in per cent) that
// the second side continues: an edge there too within `reach` pairs along the seam.
int32_t continuedEdges(const std::vector<SeamPair>& seam, int32_t reach) {
    std::vector<int32_t> first, second;
    for (size_t k = 1; k < seam.size(); ++k) {
        if (seam[k].first != seam[k - 1].first) first.push_back(static_cast<int32_t>(k));
        if (seam[k].second != seam[k - 1].second) second.push_back(static_cast<int32_t>(k));
    }
    if (first.empty()) return 100;
    int32_t continued = 0;
    for (const int32_t e : first) {
        bool found = false;
        for (const int32_t f : second) found = found || std::abs(f - e) <= reach;
        continued += found;
    }
    return 100 * continued / static_cast<int32_t>(first.size());
}

struct ModeCase {
    const char* what;
    DisplayMode mode;
};

const ModeCase kStripeModes[] = {{"zebra", DisplayMode::kZebra}, {"isophotes", DisplayMode::kIsophotes}};

// Two views in which the dome's stripes cross the seam.
constexpr int32_t kViews[2][2] = {{40, 148}, {20, 100}};

TEST(SurfaceModes, StripesOfAPatchSplitExactlyInTwoAreTheWholePatchsButAtTheSeam) {
    Model whole, split;
    wholeDome(whole);
    splitDome(split);
    for (const ModeCase& mode : kStripeModes) {
        for (const auto& view : kViews) {
            drawInMode(whole, mode.mode, view[0], view[1]);
            const Picture one = picture();
            drawInMode(split, mode.mode, view[0], view[1]);
            const Picture two = picture();
            int32_t compared = 0, differing = 0;
            for (int32_t at = 0; at < kPixelCount; ++at) {
                if (one.patch[at] < 0 || two.patch[at] < 0 || nearAnEdge(two, at, 2) || nearAnEdge(one, at, 2)) continue;
                ++compared;
                if (one.colour[at] == two.colour[at]) continue;
                ++differing;
                // The two tessellations place a pixel's (u, v) a little apart: a stripe's
                // edge may move by a pixel or two, nothing more.
                EXPECT_TRUE(nearAStripeEdge(one, at, 2)) << mode.what << " pixel " << at % kImageSize << ", " << at / kImageSize;
            }
            EXPECT_GT(compared, 100000) << mode.what;
            EXPECT_LT(differing, compared / 100) << mode.what;
            // Across the seam the stripes run on: where one meets the seam on one side,
            // it goes on from the same place on the other.
            const std::vector<SeamPair> seam = acrossTheSeam(two);
            EXPECT_GT(seam.size(), 300u) << mode.what;
            EXPECT_GE(continuedEdges(seam, 3), 90) << mode.what << " view " << view[0] << ", " << view[1];
        }
    }
}

// Hardly any stripe goes on across the crease: the normal turns there, and with it the
// reflected direction and the light.
TEST(SurfaceModes, ACreaseOfTenDegreesBreaksTheStripesAtTheSeam) {
    Model creased;
    creasedDome(creased);
    for (const ModeCase& mode : kStripeModes) {
        for (const auto& view : kViews) {
            drawInMode(creased, mode.mode, view[0], view[1]);
            const Picture p = picture();
            const std::vector<SeamPair> seam = acrossTheSeam(p);
            EXPECT_GT(seam.size(), 300u) << mode.what;
            EXPECT_LE(continuedEdges(seam, 3), 20) << mode.what << " view " << view[0] << ", " << view[1];
        }
    }
}

}  // namespace
