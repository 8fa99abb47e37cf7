#pragma once
// The writers of the P and G keys (app/key_outputs.h), for the programs that install
// them: the PNG encoder's picture of the frame, and the model as binary glTF in model
// space (glTF's axes), kKeySurfaceSteps x kKeySurfaceSteps quads a patch with the seams
// shared, laid out by the program itself.
//
// Neither allocates: the encoder has its arena, and G's tessellation and file live in
// static storage sized for the largest model.

#include "app/key_outputs.h"

const KeyOutputs& keyOutputWriters();
