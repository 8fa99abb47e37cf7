#include "export/key_output_writers.h"

#include <cstdio>
#include <string>

#include "export/gltf_writer.h"
#include "export/png_encoder.h"
#include "export/surface_mesh.h"

namespace {

bool writeModel(const char* path, const ControlPoint model[kPointCount], FileFailure* failure) {
    static NetPatch patch;
    static SurfaceMesh mesh;
    for (int32_t k = 0; k < kPointCount; ++k) patch.points[k] = model[k];
    tessellateSurface(patch, kDefaultExportSteps, &mesh);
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
