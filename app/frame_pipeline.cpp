#include "app/frame_pipeline.h"

#include "app/input.h"

void renderFrame() {
    clearFrame();
    transformControlPoints();
    applyDragPreview();
    drawControlNet(controlNet.view);
    drawMarkers(controlNet.view, interaction.selected);
    evaluatePatch();
    if (interaction.filled == 1) drawFilledMesh();
}

bool frameMayHaveChanged() {
    return true;  // not yet tracked: every frame is drawn
}

void resetProgramState() {
    resetScene();
    resetInput();
    gridMesh = GridMesh{};
    buildGridTriangles();
}
