#include "export/key_output_writers.h"

#include <cstdio>

#include "export/glb_static_writer.h"
#include "export/key_surface_mesh.h"
#include "export/png_encoder.h"

namespace {

bool writeModel(const char* path, const Model& shown, FileFailure* failure) {
    size_t size = 0;
    const uint8_t* bytes = layOutGlb(tessellateForKey(shown), &size);
    if (!bytes) {
        if (failure) std::snprintf(failure->reason, sizeof failure->reason, "the model does not fit the glTF layout");
        return false;
    }
    return replaceFile(path, bytes, size, failure);
}

constexpr KeyOutputs kWriters = {writeFramePng, writeModel};

}  // namespace

const KeyOutputs& keyOutputWriters() { return kWriters; }
