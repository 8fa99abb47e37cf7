#include "export/key_model_writer.h"

#include <cstdio>

#include "export/glb_writer.h"
#include "export/z_up_axes.h"
#include "tessellation/key_surface_mesh.h"

namespace {

// The file of the largest model, set aside once.
alignas(4) uint8_t file[glbCapacity(kKeyMaxVertices, kKeyMaxTriangles)];

}  // namespace

bool writeModelGlb(const char* path, const Model& model, const ModelLook& look, FileFailure* failure) {
    MeshArrays mesh = tessellateForKey(model, look.viewScale);  // its arrays are the static mesh's
    if (look.zUp) turnModelZUp(mesh.positions, mesh.normals, mesh.vertexCount, mesh.minimum, mesh.maximum);
    const size_t size = layOutGlb(mesh, file, sizeof file);
    if (size == 0) {
        if (failure) std::snprintf(failure->reason, sizeof failure->reason, "the model does not fit the glTF layout");
        return false;
    }
    return replaceFile(path, file, size, failure);
}
