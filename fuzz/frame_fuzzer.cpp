// Any control net, any angles, any drag, any mode and its settings: a frame never writes
// outside its images (the sanitizers watch every access), and the export is always its
// fixed size.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/frame_pipeline.h"
#include "export/mesh_export.h"
#include "scene/scene_reset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool built = false;
    if (!built) {
        buildGridTriangles();
        built = true;
    }
    resetScene();
    ControlPoint points[kPointCount];
    int32_t fields[7] = {};
    if (size < sizeof points) return 0;
    std::memcpy(points, data, sizeof points);
    std::memcpy(fields, data + sizeof points, std::min(sizeof fields, size - sizeof points));
    for (int k = 0; k < kPointCount; ++k) model.points[k] = points[k];
    interaction.angleSourceX = fields[0] & 0x1FF;
    interaction.angleSourceZ = fields[1] & 0x1FF;
    interaction.selected = fields[2] & 0x10 ? kNoSelection : fields[2] & 15;
    interaction.dragging = static_cast<uint8_t>((fields[2] >> 8) & 1);
    // The shaded modes, position colours first (so that bit 9 alone is filled mode).
    constexpr DisplayMode kShaded[8] = {DisplayMode::kPositionColours,   DisplayMode::kLit,
                                        DisplayMode::kZebra,             DisplayMode::kIsophotes,
                                        DisplayMode::kMeanCurvature,     DisplayMode::kGaussianCurvature,
                                        DisplayMode::kAbsoluteCurvature, DisplayMode::kDraft};
    interaction.mode = (fields[2] >> 9) & 1 ? kShaded[(fields[2] >> 10) & 7] : DisplayMode::kSamplePoints;
    // Every setting the keys can reach.
    interaction.zebraStripesLog2 = static_cast<uint8_t>(1 + ((fields[2] >> 13) & 7));
    interaction.isophoteBandsLog2 = static_cast<uint8_t>(1 + ((fields[2] >> 16) & 7));
    interaction.curvatureScaleShift = static_cast<int8_t>(((fields[2] >> 19) & 31) - 16);
    interaction.draftStep = static_cast<uint8_t>((fields[2] >> 24) & 7);
    // Positions as the dispatcher reads them: signed 16-bit client coordinates.
    interaction.pressX = static_cast<int16_t>(fields[3]);
    interaction.pressY = static_cast<int16_t>(fields[4]);
    interaction.currentX = static_cast<int16_t>(fields[5]);
    interaction.currentY = static_cast<int16_t>(fields[6]);
    renderFrame();
    const uint8_t* bytes = nullptr;
    if (buildMeshFile(&bytes) != kExportFileSize) __builtin_trap();
    return 0;
}
