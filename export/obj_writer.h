#pragma once
// The tessellated patch as a Wavefront OBJ text: positions with the common "v x y z r g
// b" vertex colours, texture coordinates, normals and one face per triangle, each corner
// naming the same index in all three lists. OBJ has no fixed axes; y up with the viewer
// on +z is what its readers take (the axes of SurfaceMesh). Its texture origin is at the
// bottom left, so the coordinates are (u, 1 - v): an image lies on the patch as it does
// in the glTF file.

#include <string>

#include "tessellation/surface_mesh.h"

void buildObj(const SurfaceMesh& mesh, std::string* bytes);
