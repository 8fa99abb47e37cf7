#pragma once
// Small models built in code, for the tests of whole models.

#include <cstdint>

#include "scene/model.h"

// A grid of `across` x `down` patches on a lattice of (3 across + 1) x (3 down + 1)
// points, point number = lattice row * (3 across + 1) + lattice column, neighbours
// sharing their edge points. The lattice spans `width` x `height` model units centred on
// the origin, with a depth that rises and falls; with `mirrored`, every second patch of a
// row runs its columns right to left, so that two neighbours meet on their u = 1 edges.
inline void buildGridModel(Model& m, int32_t across, int32_t down, float width, float height,
                           bool mirrored = false) {
    const int32_t columns = 3 * across + 1;
    const int32_t rows = 3 * down + 1;
    m.patchCount = across * down;
    m.pointCount = columns * rows;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            m.points[r * columns + c] = ControlPoint{width * (static_cast<float>(c) / static_cast<float>(columns - 1) - 0.5f),
                                                     height * (static_cast<float>(r) / static_cast<float>(rows - 1) - 0.5f),
                                                     static_cast<float>((7 * r + 3 * c) % 5) * 8.0f};
    for (int32_t b = 0; b < down; ++b)
        for (int32_t a = 0; a < across; ++a) {
            const bool reversed = mirrored && a % 2 == 1;
            for (int32_t k = 0; k < kPointCount; ++k) {
                const int32_t column = reversed ? 3 - k % 4 : k % 4;
                m.patchPoints[b * across + a][k] = (3 * b + k / 4) * columns + 3 * a + column;
            }
        }
}

// `m`'s patches, each on 16 points of its own, side by side: no seam is shared.
inline void buildSeparatePatches(Model& m, int32_t patches) {
    m.patchCount = patches;
    m.pointCount = patches * kPointCount;
    for (int32_t p = 0; p < patches; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            m.points[p * kPointCount + k] = ControlPoint{static_cast<float>(10 * (p % 32) + 3 * (k % 4)),
                                                         static_cast<float>(10 * (p / 32) + 3 * (k / 4)),
                                                         static_cast<float>((k * 7 + p) % 5)};
            m.patchPoints[p][k] = p * kPointCount + k;
        }
    }
}
