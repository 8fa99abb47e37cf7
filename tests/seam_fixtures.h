#pragma once
// Small models with seams of known continuity, for the tests of shared edges, of their
// measures and of the editing that keeps them smooth. Each is a list of patches of 16
// points; `weld` makes a model of them as a patch-format net file is read (points of
// the same bits are one point).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"

using PatchPoints = std::vector<ControlPoint>;  // 16 points, k = 4 * row + column

inline void weld(const std::vector<PatchPoints>& patches, Model* m) {
    static NetFile file;
    static NetModelSource source;
    file = NetFile{};
    file.patchCount = static_cast<int32_t>(patches.size());
    for (size_t p = 0; p < patches.size(); ++p)
        for (int k = 0; k < kPointCount; ++k) file.patches[p].points[k] = patches[p][k];
    buildNetModel(file, 0, m, &source);
}

// The patch-format net file text of the patches (every float in its shortest digits).
inline std::string patchFileText(const std::vector<PatchPoints>& patches) {
    std::string text = std::to_string(patches.size()) + "\n";
    auto number = [](float v) {
        char digits[32];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    for (const PatchPoints& patch : patches) {
        text += "3 3\n";
        for (const ControlPoint& p : patch) text += number(p.x) + " " + number(p.y) + " " + number(p.z) + "\n";
    }
    return text;
}

// Two patches on the edge x = 0, y in 0..3: the first flat in z = 0 for x in -3..0, the
// second rising from it at 10 degrees: along (p, 0, q) with q / p within 1e-13 of
// tan 10 degrees (its angle within 5e-12 degree), whole numbers floats hold exactly. The first's u1 edge is the
// second's u0.
inline std::vector<PatchPoints> creaseOfTenDegrees() {
    constexpr float p = 4820737.0f, q = 850026.0f;  // q / p - tan 10 degrees = 8.6e-14
    PatchPoints flat(16), raised(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            flat[4 * r + c] = {static_cast<float>(c - 3) * p, static_cast<float>(r) * p, 0.0f};
            raised[4 * r + c] = {static_cast<float>(c) * p, static_cast<float>(r) * p, static_cast<float>(c) * q};
        }
    return {flat, raised};
}

// A curved patch split exactly at u = 1/2 into its two halves (every coordinate a
// multiple of 8, so that de Casteljau's halvings are exact in float). With `reversed`,
// the second half's rows run the other way, so that its u0 edge meets the first's u1
// edge reversed.
inline std::vector<PatchPoints> splitAtHalf(bool reversed) {
    const float z[4][4] = {{0, 64, 32, 8}, {48, 96, 120, 16}, {24, 160, 64, 40}, {8, 32, 16, 0}};
    PatchPoints left(16), right(16);
    for (int r = 0; r < 4; ++r) {
        ControlPoint row[4];
        for (int c = 0; c < 4; ++c) row[c] = {static_cast<float>(c) * 64.0f, static_cast<float>(r * 64 + c * 8), z[r][c]};
        auto half = [](ControlPoint a, ControlPoint b) {
            return ControlPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
        };
        const ControlPoint a01 = half(row[0], row[1]), a12 = half(row[1], row[2]), a23 = half(row[2], row[3]);
        const ControlPoint b0 = half(a01, a12), b1 = half(a12, a23), mid = half(b0, b1);
        const ControlPoint l[4] = {row[0], a01, b0, mid}, h[4] = {mid, b1, a23, row[3]};
        const int target = reversed ? 3 - r : r;
        for (int c = 0; c < 4; ++c) {
            left[4 * r + c] = l[c];
            right[4 * target + c] = h[c];
        }
    }
    return {left, right};
}

// Two quarters of a cone around the z axis, each with its v0 edge drawn into the apex
// (0, 0, 30): the two collapsed edges are one point and no edge; the quarters share
// their meridian (the first's u1, the second's u0).
inline std::vector<PatchPoints> coneQuarters() {
    const float around[2][4][2] = {{{1, 0}, {1, 0.5f}, {0.5f, 1}, {0, 1}}, {{0, 1}, {-0.5f, 1}, {-1, 0.5f}, {-1, 0}}};
    std::vector<PatchPoints> patches(2, PatchPoints(16));
    for (int q = 0; q < 2; ++q)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const float radius = 16.0f * static_cast<float>(r);
                patches[q][4 * r + c] = {radius * around[q][c][0], radius * around[q][c][1], 30.0f - 8.0f * static_cast<float>(r)};
            }
    return patches;
}

// A grid of `across` x `down` patches on a uniform lattice, whose depths make every seam
// C1: each point on a seam line is the mean of its two neighbours across it (the corners
// of four patches the mean of their four diagonal neighbours), the other depths
// arbitrary. Neighbours share their edge points.
inline void buildSmoothGridModel(Model& m, int32_t across, int32_t down) {
    const int32_t columns = 3 * across + 1, rows = 3 * down + 1;
    m.patchCount = across * down;
    m.pointCount = columns * rows;
    auto seamLine = [](int32_t i, int32_t last) { return i % 3 == 0 && i != 0 && i != last; };
    std::vector<float> depth(static_cast<size_t>(columns * rows));
    auto at = [&](int32_t r, int32_t c) -> float& { return depth[static_cast<size_t>(r * columns + c)]; };
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) at(r, c) = static_cast<float>(((7 * r + 3 * c) * 37) % 41) * 4.0f;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (seamLine(c, columns - 1) && !seamLine(r, rows - 1)) at(r, c) = (at(r, c - 1) + at(r, c + 1)) / 2;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (seamLine(r, rows - 1)) at(r, c) = (at(r - 1, c) + at(r + 1, c)) / 2;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            m.points[r * columns + c] = {static_cast<float>(16 * c - 8 * (columns - 1)),
                                         static_cast<float>(16 * r - 8 * (rows - 1)), at(r, c)};
    for (int32_t b = 0; b < down; ++b)
        for (int32_t a = 0; a < across; ++a)
            for (int32_t k = 0; k < kPointCount; ++k)
                m.patchPoints[b * across + a][k] = (3 * b + k / 4) * columns + 3 * a + k % 4;
}
