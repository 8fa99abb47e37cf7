#include "app/frame_pipeline.h"

#include <cstring>

#include "app/input.h"
#include "app/model_seams.h"
#include "app/tangent_drag.h"
#include "app/net_document.h"
#include "scene/scene_reset.h"
#include "scene/undo_history.h"
#include "raster/changed_rows.h"
#include "raster/lighting.h"
#include "raster/surface_modes.h"
#include "raster/seam_overlay.h"
#include "scene/view_transform.h"
#include "tessellation/seam_strips.h"

namespace {

// Everything renderFrame reads that can change between frames, compared byte for byte
// (NaN coordinates included): no padding. The model is stood for by its version, which
// every change of it raises.
struct FrameInputs {
    uint32_t modelVersion;
    uint32_t unused;  // 0
    FrameInteraction interaction;
    ViewPlacement view;
};
static_assert(sizeof(FrameInputs) == 2 * sizeof(uint32_t) + sizeof(FrameInteraction) + sizeof(ViewPlacement));

FrameInputs currentInputs() {
    return FrameInputs{modelVersion, 0, interaction, viewPlacement};
}

FrameInputs lastRendered;
bool rendered = false;
SurfaceModeReport lastSurfaceReport{};

static_assert(kDefaultBands == 16 && kDefaultDraftStep == 3, "the starting interaction state's settings");

// The lit surface's colours, patch after patch, from the view points each patch's samples
// came from.
VertexColour litColours[kMaxMeshVertices];
VertexColour litStripColours[kMaxPatches * kStripVertexCount];

}  // namespace

void renderFrame() {
    lastRendered = currentInputs();
    rendered = true;
    clearDrawnFrame();
    transformControlPoints();
    applyDragPreview();
    previewKeptTangents();
    // Every patch's net, then every point's marker once, then every patch's surface.
    const bool shaded = interaction.mode != DisplayMode::kSamplePoints;
    const bool lit = interaction.mode == DisplayMode::kLit;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        gatherPatchView(p);
        drawControlNet(controlNet.view);
    }
    drawMarkers(modelView.points, model.pointCount, interaction.selected);
    // A model's patches also get their edge strips, so that its seams close; a lone
    // patch is drawn as the grid alone.
    const bool strips = model.patchCount >= 2;
    resetStrips();
    for (int32_t p = 0; p < model.patchCount; ++p) {
        gatherPatchView(p);
        evaluatePatch(p);
        if (interaction.mode == DisplayMode::kSamplePoints) plotSamples(gridMesh.vertices + p * kVertexCount, kVertexCount);
        if (strips) evaluateStrips(p);
        if (lit) lightSurface(controlNet.view, litColours + p * kVertexCount);
        if (lit && strips) lightStrips(controlNet.view, litStripColours + p * kStripVertexCount);
    }
    const bool quality = isSurfaceQualityMode(interaction.mode);
    if (shaded)
        drawFilledMesh(model.patchCount, lit ? litColours : nullptr, lit ? litStripColours : nullptr, quality);
    lastSurfaceReport = SurfaceModeReport{};
    if (quality) {
        // Once the depth image is complete: every visible pixel from its own patch.
        const ViewMap map = currentViewMap();
        const ViewRotation& r = map.rotation;
        lastSurfaceReport =
            shadeSurfaceMode(surfaceModeSettingsOf(interaction), surfaceModeView(r.cx, r.sx, r.cz, r.sz, map.scale));
    }
    if (interaction.seamsShown == 1) {
        const ModelSeams& seams = currentModelSeams();
        const PointMove* moves = nullptr;
        const int32_t moving = previewedMoves(&moves);
        drawSeams(model, modelView.points, seams.shared.edges, continuityWith(moves, moving), seams.shared.count);
    }
}

SurfaceModeSettings surfaceModeSettingsOf(const FrameInteraction& state) {
    const bool isophotes = state.mode == DisplayMode::kIsophotes;
    const DisplayMode measure = isSurfaceQualityMode(state.mode) ? state.mode : DisplayMode::kZebra;
    return SurfaceModeSettings{measure, 1 << (isophotes ? state.isophoteBandsLog2 : state.zebraStripesLog2),
                               state.curvatureScaleShift, state.draftStep};
}

const SurfaceModeReport& lastSurfaceModeReport() { return lastSurfaceReport; }

bool frameMayHaveChanged() {
    if (!rendered || frameImageDirtied()) return true;
    const FrameInputs now = currentInputs();
    return std::memcmp(&now, &lastRendered, sizeof now) != 0;
}

void resetProgramState() {
    resetScene();
    resetUndoHistory();
    resetNetDocument();
    resetInput();
    gridMesh = GridMesh{};
    buildGridTriangles();
    resetStrips();
    resetModelSeams();
    markImagesDirtied();
    rendered = false;
}
