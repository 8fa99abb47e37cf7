#include "app/frame_pipeline.h"

#include <cstring>

#include "app/input.h"
#include "app/net_document.h"
#include "scene/undo_history.h"
#include "raster/changed_rows.h"
#include "raster/lighting.h"
#include "scene/view_transform.h"
#include "tessellation/seam_strips.h"

namespace {

// Everything renderFrame reads that can change between frames. No padding, so that two
// of them compare byte for byte (NaN coordinates included).
// The model is stood for by its version, which every change of it raises.
struct FrameInputs {
    uint32_t modelVersion;
    int32_t angleSourceX, angleSourceZ;
    int32_t pressX, pressY, currentX, currentY;
    int32_t selected;
    uint8_t dragging, filled, lit, unused;
    uint8_t view[sizeof(ViewPlacement)];  // its bytes: the struct holds doubles
};
static_assert(sizeof(FrameInputs) == 8 * sizeof(int32_t) + 4 + sizeof(ViewPlacement));

FrameInputs currentInputs() {
    FrameInputs inputs{};
    inputs.modelVersion = modelVersion;
    inputs.angleSourceX = interaction.angleSourceX;
    inputs.angleSourceZ = interaction.angleSourceZ;
    inputs.pressX = interaction.pressX;
    inputs.pressY = interaction.pressY;
    inputs.currentX = interaction.currentX;
    inputs.currentY = interaction.currentY;
    inputs.selected = interaction.selected;
    inputs.dragging = interaction.dragging;
    inputs.filled = interaction.filled;
    inputs.lit = interaction.lit;
    std::memcpy(inputs.view, &viewPlacement, sizeof inputs.view);
    return inputs;
}

FrameInputs lastRendered;
bool rendered = false;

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
    // Every patch's net, then every point's marker once, then every patch's surface.
    const bool lit = interaction.filled == 1 && interaction.lit == 1;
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
        if (strips) evaluateStrips(p);
        if (lit) lightPatch(controlNet.view, litColours + p * kVertexCount,
                            strips ? litStripColours + p * kStripVertexCount : nullptr);
    }
    if (interaction.filled == 1)
        drawFilledMesh(model.patchCount, lit ? litColours : nullptr, lit ? litStripColours : nullptr);
}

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
    markImagesDirtied();
    rendered = false;
}
