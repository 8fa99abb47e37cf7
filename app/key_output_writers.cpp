#include "app/key_output_writers.h"

#include "export/key_model_writer.h"
#include "export/png_encoder.h"

namespace {

constexpr KeyOutputs kWriters = {writeFramePng, writeModelGlb};

}  // namespace

const KeyOutputs& keyOutputWriters() { return kWriters; }
