#include "export/key_model_writer.h"

#include <cstdio>

#include "export/glb_static_writer.h"
#include "tessellation/key_surface_mesh.h"

bool writeModelGlb(const char* path, const Model& model, FileFailure* failure) {
    size_t size = 0;
    const uint8_t* bytes = layOutGlb(tessellateForKey(model), &size);
    if (!bytes) {
        if (failure) std::snprintf(failure->reason, sizeof failure->reason, "the model does not fit the glTF layout");
        return false;
    }
    return replaceFile(path, bytes, size, failure);
}
