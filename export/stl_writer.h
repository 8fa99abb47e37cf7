#pragma once
// The tessellated patch as a binary STL file: an 80-byte header, the triangle count and
// 50 bytes a triangle (its facet normal, its three corners, a 0 attribute word), all
// little-endian. STL is read with z up and its front view looking toward +y, so the mesh
// is turned from y up to z up: (x, y, z) becomes (x, -z, y), which keeps every face's
// side. Facet normals follow the corners' turning sense.

#include <string>

#include "tessellation/surface_mesh.h"

void buildStl(const SurfaceMesh& mesh, std::string* bytes);
