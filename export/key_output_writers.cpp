#include "export/key_output_writers.h"

#include <cstdio>
#include <string>

#include "export/gltf_writer.h"
#include "export/png_encoder.h"
#include "export/surface_mesh.h"

namespace {

// As bezier-export does with the net file S would write now: one patch alone, or every
// patch as one mesh with the seams shared. A model of at most 1024 patches of 65 x 65
// samples stays below the tessellation's limit.
bool writeModel(const char* path, const Model& shown, FileFailure* failure) {
    static NetPatch patch;
    static SurfaceMesh mesh;
    if (shown.patchCount == 1) {
        for (int32_t k = 0; k < kPointCount; ++k) patch.points[k] = shown.points[shown.patchPoints[0][k]];
        tessellateSurface(patch, kDefaultExportSteps, &mesh);
    } else {
        tessellateModelSurface(shown, kDefaultExportSteps, &mesh);
    }
    std::string bytes, reason;
    const bool built = buildGltf(mesh, true, &bytes, &reason);
    // The mesh's buffers are given back: what G took is all returned when it is done.
    mesh = SurfaceMesh{};
    if (!built) {
        if (failure) std::snprintf(failure->reason, sizeof failure->reason, "%s", reason.c_str());
        return false;
    }
    return replaceFile(path, bytes.data(), bytes.size(), failure);
}

constexpr KeyOutputs kWriters = {writeFramePng, writeModel};

}  // namespace

const KeyOutputs& keyOutputWriters() { return kWriters; }
