#pragma once
// G's writer (app/key_outputs.h): the model tessellated (tessellation/key_surface_mesh.h) and
// laid out as binary glTF (export/glb_writer.h), both in static storage, then
// replaced whole. Every build that offers G installs it, the web page included.

#include "files/file_store.h"
#include "scene/model.h"

bool writeModelGlb(const char* path, const Model& model, FileFailure* failure);
