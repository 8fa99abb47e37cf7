#pragma once
// How far a filled model's triangles cover its surface: the pixels inside the model's
// silhouette that no triangle wrote (their depth is still clear). The silhouette is each
// patch sampled at about a pixel's spacing or less (its derivatives are at most three
// times its net's extent), in double precision from its view points,
// each sample marking its pixel; it is then shrunk by two pixels, so that the samples'
// rounding and the triangles' edges do not count.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/frame_pipeline.h"
#include "app/input.h"
#include "raster/changed_rows.h"
#include "raster/frame_image.h"
#include "raster/triangle.h"
#include "scene/model.h"
#include "tessellation/bernstein.h"

struct Silhouette {
    uint8_t marked[kPixelCount];
};

inline void findSilhouette(const Model& m, const ControlPoint* viewPoints, Silhouette* silhouette) {
    uint8_t* marked = silhouette->marked;
    std::memset(marked, 0, sizeof silhouette->marked);
    static double weights[4097][4];
    for (int32_t p = 0; p < m.patchCount; ++p) {
        ControlPoint view[kPointCount];
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (int32_t k = 0; k < kPointCount; ++k) {
            view[k] = viewPoints[m.patchPoints[p][k]];
            const double c[2] = {view[k].x, view[k].y};
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], c[a]);
                hi[a] = std::max(hi[a], c[a]);
            }
        }
        const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
        if (!(extent < 4000.0)) continue;  // a patch far past the window, or not finite
        const int32_t steps = std::min(4096, static_cast<int32_t>(std::ceil(3.0 * extent)) + 2);
        for (int32_t a = 0; a <= steps; ++a) {
            double unused[4];
            bernsteinWeights(static_cast<double>(a) / steps, weights[a], unused);
        }
        for (int32_t a = 0; a <= steps; ++a) {
            const double* wu = weights[a];
            double row[4][2];  // per row r: the sum over columns of wu[c] P[4r + c]
            for (int r = 0; r < 4; ++r)
                for (int axis = 0; axis < 2; ++axis) {
                    row[r][axis] = 0.0;
                    for (int c = 0; c < 4; ++c) row[r][axis] += wu[c] * (axis == 0 ? view[4 * r + c].x : view[4 * r + c].y);
                }
            for (int32_t b = 0; b <= steps; ++b) {
                const double* wv = weights[b];
                double x = 0.0, y = 0.0;
                for (int r = 0; r < 4; ++r) {
                    x += wv[r] * row[r][0];
                    y += wv[r] * row[r][1];
                }
                const double column = std::nearbyint(x + kScreenOffset), line = std::nearbyint(y + kScreenOffset);
                if (column >= 0 && column < kImageSize && line >= 0 && line < kImageSize)
                    marked[static_cast<int32_t>(line) * kImageSize + static_cast<int32_t>(column)] = 1;
            }
        }
    }
}

// The pixels of the shrunk silhouette whose depth is still clear.
inline int32_t uncoveredInside(const Silhouette& silhouette) {
    const uint8_t* marked = silhouette.marked;
    int32_t uncovered = 0;
    constexpr int32_t kMargin = 2;
    for (int32_t r = kMargin; r < kImageSize - kMargin; ++r)
        for (int32_t c = kMargin; c < kImageSize - kMargin; ++c) {
            bool inside = true;
            for (int32_t dr = -kMargin; dr <= kMargin && inside; ++dr)
                for (int32_t dc = -kMargin; dc <= kMargin && inside; ++dc) inside = marked[(r + dr) * kImageSize + c + dc] != 0;
            uncovered += inside && depthImage.depth[r * kImageSize + c] == kDepthClear;
        }
    return uncovered;
}

// The model on screen filled at these angles: what stays uncovered inside its silhouette
// as drawn, and with each patch's grid alone, as a lone patch is drawn.
struct StripCoverage {
    int32_t drawn, gridsAlone;
};
inline StripCoverage stripCoverage(int32_t angleSourceX, int32_t angleSourceZ) {
    static Silhouette silhouette;
    interaction.mode = DisplayMode::kPositionColours;
    interaction.angleSourceX = angleSourceX;
    interaction.angleSourceZ = angleSourceZ;
    renderFrame();
    findSilhouette(model, modelView.points, &silhouette);
    StripCoverage coverage;
    coverage.drawn = uncoveredInside(silhouette);
    resetStrips();
    drawFilledMesh(model.patchCount);
    coverage.gridsAlone = uncoveredInside(silhouette);
    markImagesDirtied();
    return coverage;
}
