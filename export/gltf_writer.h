#pragma once
// The tessellated patch as glTF 2.0 in JSON (.gltf), laid out by tinygltf: one mesh of one
// indexed triangle list with POSITION (with its bounds), NORMAL, TEXCOORD_0 and COLOR_0,
// one double-sided material, one node and one scene, the buffer embedded as a data URI,
// so that the file is self-contained. The binary form (.glb) is export/glb_writer.h's.

#include <string>

#include "tessellation/surface_mesh.h"

// Lays out `mesh` as glTF into `bytes`. False, with tinygltf's reason, if it fails.
bool buildGltf(const SurfaceMesh& mesh, std::string* bytes, std::string* reason);
