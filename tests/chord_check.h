#pragma once
// The chord error of a patch's grid as a mesh has it, measured densely: for the tests of
// tessellation/chord_grid.h and of bezier-export --tolerance.

#include <algorithm>
#include <cmath>

#include "scene/control_net.h"
#include "tessellation/chord_grid.h"

namespace chord_check {

struct Point {
    double x, y, z;
};

inline Point surfaceAt(const ControlPoint* p, double u, double v) {
    const double bu[4] = {(1 - u) * (1 - u) * (1 - u), 3 * u * (1 - u) * (1 - u), 3 * u * u * (1 - u), u * u * u};
    const double bv[4] = {(1 - v) * (1 - v) * (1 - v), 3 * v * (1 - v) * (1 - v), 3 * v * v * (1 - v), v * v * v};
    Point s{0, 0, 0};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double w = bu[c] * bv[r];
            s.x += w * p[4 * r + c].x, s.y += w * p[4 * r + c].y, s.z += w * p[4 * r + c].z;
        }
    }
    return s;
}

// The largest distance, over (samples + 1)^2 points of each triangle of every cell (both ways of
// cutting a cell), between the surface and the triangle through its corners at the same
// parameters: what the mesh's chord error can be at most.
inline double chordError(const ControlPoint* p, const PatchGrid& grid, int samples = 8) {
    double largest = 0;
    for (int j = 0; j < grid.down; ++j) {
        for (int i = 0; i < grid.across; ++i) {
            const double u0 = double(i) / grid.across, u1 = double(i + 1) / grid.across;
            const double v0 = double(j) / grid.down, v1 = double(j + 1) / grid.down;
            const Point c00 = surfaceAt(p, u0, v0), c10 = surfaceAt(p, u1, v0), c01 = surfaceAt(p, u0, v1),
                        c11 = surfaceAt(p, u1, v1);
            for (int a = 0; a <= samples; ++a) {
                for (int b = 0; b <= samples; ++b) {
                    const double s = double(a) / samples, t = double(b) / samples;
                    const Point on = surfaceAt(p, u0 + s * (u1 - u0), v0 + t * (v1 - v0));
                    // Lower-left triangle (c00, c10, c01) where s + t <= 1, else upper-right
                    // (c11, c01, c10); and the other diagonal's pair.
                    for (int cut = 0; cut < 2; ++cut) {
                        Point m;
                        const auto mix = [](const Point& a0, double wa, const Point& b0, double wb, const Point& c0, double wc) {
                            return Point{wa * a0.x + wb * b0.x + wc * c0.x, wa * a0.y + wb * b0.y + wc * c0.y,
                                         wa * a0.z + wb * b0.z + wc * c0.z};
                        };
                        if (cut == 0) {
                            m = s + t <= 1 ? mix(c00, 1 - s - t, c10, s, c01, t) : mix(c11, s + t - 1, c01, 1 - s, c10, 1 - t);
                        } else {
                            m = s <= t ? mix(c01, t - s, c00, 1 - t, c11, s) : mix(c10, s - t, c00, 1 - s, c11, t);
                        }
                        largest = std::max(largest, std::sqrt((on.x - m.x) * (on.x - m.x) + (on.y - m.y) * (on.y - m.y) +
                                                              (on.z - m.z) * (on.z - m.z)));
                    }
                }
            }
        }
    }
    return largest;
}

}  // namespace chord_check

using chord_check::chordError;
