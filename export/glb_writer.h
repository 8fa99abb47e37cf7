#pragma once
// A mesh as binary glTF 2.0, laid out by hand into static storage: the JSON chunk
// (written with snprintf, padded with spaces to 4 bytes) and the BIN chunk (positions
// with their bounds, normals, texture coordinates, linear vertex colours, 32-bit
// indices; padded with zeros), one double-sided material, one node, one scene. The same
// content as bezier-export's .glb, for G, which may not allocate.

#include <cstddef>
#include <cstdint>

#include "tessellation/key_surface_mesh.h"

// The bytes of `mesh` (at most kKeyMaxVertices vertices and kKeyMaxTriangles triangles)
// as a .glb file, valid until the next call; null if the mesh does not fit.
const uint8_t* layOutGlb(const MeshArrays& mesh, size_t* size);
