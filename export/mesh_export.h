#pragma once
// Writes the mesh on screen to "surface.3ds" in the current directory, in the 3D Studio
// chunk format: per patch one object with one triangle mesh, a vertex list and a face
// list (a lone patch's object unnamed, a model's named "patch1", "patch2", ..., each
// with its edge strips as drawn: 289 vertices and 512 faces). All
// numbers little-endian. The file is built whole in a static buffer, then saved so that a
// failed write leaves any earlier file as it was.

#include <cstdint>

#include "files/file_store.h"

constexpr uint32_t kExportFileSize = 6713;  // of one patch
constexpr const char* kExportFileName = "surface.3ds";

// Lays the file out in the static export buffer; returns its size and where it is.
uint32_t buildMeshFile(const uint8_t** bytes);

// Builds the file and saves it. Returns whether it was written; on failure the earlier
// file is as it was, and `failure` (which may be null) says why.
bool exportMesh(FileFailure* failure = nullptr);
