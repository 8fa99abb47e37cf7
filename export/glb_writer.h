#pragma once
// A mesh as binary glTF 2.0, laid out by hand into storage the caller owns (G's static,
// bezier-export's sized to the mesh): the JSON chunk (written with snprintf, padded with
// spaces to 4 bytes) and the BIN chunk (positions with their bounds, normals, texture
// coordinates, linear vertex colours, 32-bit indices; padded with zeros), one
// double-sided material, one node, one scene. The same mesh gives the same bytes,
// whichever program writes it.

#include <cstddef>
#include <cstdint>

#include "tessellation/surface_tessellation.h"

// Room for the JSON chunk's text, whatever the counts.
constexpr size_t kGlbJsonCapacity = 4096;

// The most bytes the file of a mesh of `vertices` vertices and `triangles` triangles takes.
constexpr size_t glbCapacity(size_t vertices, size_t triangles) {
    return 12 + 2 * 8 + kGlbJsonCapacity + (3 + 3 + 2 + 3) * sizeof(float) * vertices +
           3 * sizeof(uint32_t) * triangles;
}

// Lays out `mesh` as a .glb file into `file` (`capacity` bytes) and returns its size; 0
// if the mesh is empty or the file does not fit.
size_t layOutGlb(const MeshArrays& mesh, uint8_t* file, size_t capacity);
