#pragma once
// The writers of the P and G keys (app/key_outputs.h), for the programs that install
// them: the PNG encoder's picture of the frame, and bezier-export's default glTF of the
// model (every patch, 64 x 64 quads each, seams shared; binary; model space in glTF's
// axes).
//
// P allocates nothing (the encoder has its arena). G builds the file with tinygltf,
// which allocates: only at the user's request, freed before the key's handler returns,
// never during a frame.

#include "app/key_outputs.h"

const KeyOutputs& keyOutputWriters();
