#include "app/frame_pipeline.h"

#include <cstring>

#include "app/input.h"
#include "raster/changed_rows.h"
#include "raster/lighting.h"

namespace {

// Everything renderFrame reads that can change between frames. No padding, so that two
// of them compare byte for byte (NaN coordinates included).
struct FrameInputs {
    ControlPoint model[kPointCount];
    int32_t angleSourceX, angleSourceZ;
    int32_t pressX, pressY, currentX, currentY;
    uint8_t selected, dragging, filled, lit;
};
static_assert(sizeof(FrameInputs) == kPointCount * sizeof(ControlPoint) + 6 * sizeof(int32_t) + 4);

FrameInputs currentInputs() {
    FrameInputs inputs{};
    std::memcpy(inputs.model, controlNet.model, sizeof inputs.model);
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
    return inputs;
}

FrameInputs lastRendered;
bool rendered = false;

// Filled mode's mesh, coloured by position or lit from the view points the samples came from.
void drawSurface() {
    static VertexColour litColours[kVertexCount];
    if (interaction.lit != 1) {
        drawFilledMesh();
        return;
    }
    lightSurface(controlNet.view, litColours);
    drawFilledMesh(litColours);
}

}  // namespace

void renderFrame() {
    lastRendered = currentInputs();
    rendered = true;
    clearDrawnFrame();
    transformControlPoints();
    applyDragPreview();
    drawControlNet(controlNet.view);
    drawMarkers(controlNet.view, interaction.selected);
    evaluatePatch();
    if (interaction.filled == 1) drawSurface();
}

bool frameMayHaveChanged() {
    if (!rendered || frameImageDirtied()) return true;
    const FrameInputs now = currentInputs();
    return std::memcmp(&now, &lastRendered, sizeof now) != 0;
}

void resetProgramState() {
    resetScene();
    resetInput();
    gridMesh = GridMesh{};
    buildGridTriangles();
    markImagesDirtied();
    rendered = false;
}
