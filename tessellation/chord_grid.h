#pragma once
// Grids from a bound of the chord error: for each patch the quads nu x nv (along u, along
// v) whose triangles lie within a distance E of the surface, few where the patch is small
// or flat, more where it bends, split between u and v as its bend is.
//
// The bound: a triangle of a grid cell of sides h = 1/nu and k = 1/nv, interpolating the
// surface S at its corners, differs from S at the same parameters by at most
//   (Muu h^2 + 2 Muv h k + Mvv k^2) / 8
// (Taylor's remainder at each corner, weighted by the point's barycentric coordinates,
// whose spread within the cell is at most h^2/4, k^2/4 and hk/4), where Muu, Muv and
// Mvv bound the second derivatives' lengths. For a bicubic patch they come from its
// control net: Muu = 6 max |second difference along a row|, Muv = 9 max |mixed
// difference|, Mvv = 6 max |second difference along a column|. So no point of the
// surface lies farther than that from the mesh.

#include <cstdint>

#include "scene/control_net.h"
#include "scene/model.h"

struct PatchGrid {
    int32_t across;  // quads along u, 1 .. maxSteps
    int32_t down;    // quads along v
};

// The grid of fewest quads (the fewer along u where two tie) whose bound for `points`
// (16, k = 4 * row + column, u along a row) is at most `tolerance`, each side at most
// `maxSteps`. False when even maxSteps x maxSteps is not enough.
bool chordGrid(const ControlPoint* points, double tolerance, int32_t maxSteps, PatchGrid* grid);

// Every patch of `model` its grid, then the counts along each edge that two patches share
// (the same four points, either way) made the same, the largest of those tied together, so
// that both sides of a seam have the same samples; a larger count only lowers the bound.
// The vertices' rounding to floats is taken off the tolerance first. False, with the
// patch in `failedPatch`, when a patch cannot be met within maxSteps.
bool modelChordGrids(const Model& model, double tolerance, int32_t maxSteps, PatchGrid* grids, int32_t* failedPatch);
