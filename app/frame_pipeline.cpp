#include "app/frame_pipeline.h"

#include <cstring>

#include "app/coordinate_entry.h"
#include "app/input.h"
#include "app/view_navigation.h"
#include "files/worker_threads.h"
#include "app/model_seams.h"
#include "app/model_surface.h"
#include "app/redrawn_rows.h"
#include "app/tangent_drag.h"
#include "app/net_document.h"
#include "scene/scene_reset.h"
#include "scene/undo_history.h"
#include "raster/changed_rows.h"
#include "raster/seam_overlay.h"
#include "scene/point_selection.h"
#include "raster/surface_modes.h"
#include "scene/view_transform.h"
#include "tessellation/seam_strips.h"

namespace {

// Everything renderFrame reads that can change between frames, compared byte for byte
// (NaN coordinates included): no padding. The model is stood for by its version, which
// every change of it raises.
struct FrameInputs {
    uint32_t modelVersion;
    uint32_t selectionVersion;  // the chosen points, stood for by their version likewise
    FrameInteraction interaction;
    ViewPlacement view;
};
static_assert(sizeof(FrameInputs) == 2 * sizeof(uint32_t) + sizeof(FrameInteraction) + sizeof(ViewPlacement));

FrameInputs currentInputs() {
    return FrameInputs{modelVersion, selectionVersion, interaction, viewPlacement};
}

FrameInputs lastRendered;
bool rendered = false;
SurfaceModeReport lastSurfaceReport{};

static_assert(kDefaultBands == 16 && kDefaultDraftStep == 3, "the starting interaction state's settings");

// Every patch's net that may reach `area`, then every point's marker once, on its rows.
void drawNetsAndMarkers(const ImageArea& area) {
    for (int32_t p = 0; p < model.patchCount; ++p)
        if (netMayReach(p, area)) drawControlNet(modelPatchView(p), area.rows);
    drawMarkers(modelView.points, model.pointCount, interaction.selected, area.rows, pointSelection.chosen);
}

// A whole filled frame's clear, nets and markers on `rows`, before the mesh's triangles.
void drawUnderMesh(RowBand rows, void*) {
    clearDrawnFrameRows(rows.first, rows.end);
    drawNetsAndMarkers(areaOfRows(rows));
}

}  // namespace

void renderFrame() {
    lastRendered = currentInputs();
    rendered = true;
    transformControlPoints();
    applyDragPreview();
    previewKeptTangents();
    FrameShape shape{};
    shape.filled = interaction.mode != DisplayMode::kSamplePoints;
    shape.lit = interaction.mode == DisplayMode::kLit;
    // A model's patches also get their edge strips in filled mode, so that its seams
    // close; a lone patch is drawn as the grid alone. Point mode has no use for them.
    shape.strips = shape.filled && model.patchCount >= 2;
    shape.selected = interaction.selected;
    // The surface modes colour the whole surface anew: like an overlay, their frames are
    // drawn whole.
    const bool quality = isSurfaceQualityMode(interaction.mode);
    shape.overlay = interaction.seamsShown == 1 || interaction.boxing == 1 || quality;
    shape.selectionVersion = selectionVersion;
    updateModelSurface(shape.strips, shape.lit);
    // The control net's view points are the last patch's, as for the net of one patch.
    gatherPatchView(model.patchCount - 1);
    shape.box = keptModelSurface()->box;
    // Every patch's net, then every point's marker once, then every patch's surface, in
    // the area that may have changed since the frame before.
    const ImageArea area = areaToRedraw(shape);
    const RowBand rows = area.rows;
    const bool whole = isWholeImage(area);
    const VertexColour* const colours = shape.lit ? modelLitColours() : nullptr;
    const VertexColour* const stripColours = shape.lit ? modelLitStripColours() : nullptr;
    if (whole && shape.filled && workerThreadCount() > 1) {
        // The clear, the nets and the markers go with the mesh's bands of rows.
        startDrawnFrameClearInRows();
        const MeshUnderlay under{drawUnderMesh, nullptr};
        drawFilledMesh(model.patchCount, colours, stripColours, keptModelSurface(), area, quality, &under);
        finishDrawnFrameClear();
    } else {
        if (whole)
            clearDrawnFrame();
        else
            clearDrawnFrameIn(area);
        if (rows.first < rows.end) {
            drawNetsAndMarkers(area);
            if (!shape.filled) {
                for (int32_t p = 0; p < model.patchCount; ++p)
                    plotSamples(gridMesh.vertices + p * kVertexCount, kVertexCount, rows);
            } else {
                drawFilledMesh(model.patchCount, colours, stripColours, keptModelSurface(), area, quality);
            }
            restoreOutsideArea();
        }
    }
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
    // The Shift box over everything, so that it shows whatever it crosses.
    if (interaction.boxing) drawBoxOutline(interaction.pressX, interaction.pressY, interaction.currentX, interaction.currentY);
    noteFrameDrawn(shape);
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
    resetCoordinateEntry();
    forgetOpenedView();
    gridMesh = GridMesh{};
    buildGridTriangles();
    resetStrips();
    forgetModelSurface();
    forgetFrameDrawn();
    resetModelSeams();
    markImagesDirtied();
    rendered = false;
}
