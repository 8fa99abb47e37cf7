#pragma once
// The writers behind P (the frame as seen, "surface.png") and G (the surface in model
// space, "surface.glb"). They live outside the core, with their encoders: a program that
// has them installs them at start-up (the web page its own P, which the browser encodes).
// Where none are installed (the core's tests), the keys report that this build does not
// write the file.

#include <cstdint>

#include "files/file_store.h"
#include "export/key_model_writer.h"
#include "scene/model.h"

constexpr const char* kPictureFileName = "surface.png";
constexpr const char* kModelFileName = "surface.glb";

struct KeyOutputs {
    // The frame (blue, green, red, pick byte per pixel) as an 8-bit RGB PNG of 1000 x 1000.
    bool (*writePicture)(const char* path, const uint8_t* frame, FileFailure* failure);
    // The model's surface as binary glTF, as `look` says; may be null.
    bool (*writeModel)(const char* path, const Model& model, const ModelLook& look, FileFailure* failure);
};

// G's file has the model's z axis up (--up z of the viewer and the replay tool).
extern bool modelFileZUp;

void installKeyOutputs(const KeyOutputs* outputs);
const KeyOutputs* keyOutputs();
