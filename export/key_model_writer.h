#pragma once
// G's writer (app/key_outputs.h): the model tessellated (tessellation/key_surface_mesh.h) and
// laid out as binary glTF (export/glb_writer.h), both in static storage, then
// replaced whole. Every build that offers G installs it, the web page included.

#include "files/file_store.h"
#include "scene/model.h"

// How the file shows the model, as bezier-export's options say it for its own files.
struct ModelLook {
    double viewScale;  // the colours' view, in view units a model unit: the view the net opens in
    bool zUp;          // --up z: the model's z axis up (export/z_up_axes.h)
};

bool writeModelGlb(const char* path, const Model& model, const ModelLook& look, FileFailure* failure);
