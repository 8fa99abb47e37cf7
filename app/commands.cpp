#include "app/commands.h"

#include <cstdio>
#include <cstring>

#include "app/input.h"
#include "app/key_outputs.h"
#include "app/messages.h"
#include "app/net_document.h"
#include "app/output_place.h"
#include "app/shell.h"
#include "app/view_navigation.h"
#include "export/mesh_export.h"
#include "raster/frame_image.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/undo_history.h"

namespace {

void postQuit(int32_t code) {
    const Shell* shell = activeShell();
    if (shell) shell->postQuit(code);
}

void report(const OutputReport& outcome) {
    const Shell* shell = activeShell();
    if (shell && shell->reportOutput) shell->reportOutput(outcome);
}

// Tab, P and G: each writer's outcome told as one report. A writer this build lacks (the
// web page's P and G where none is installed) says so instead of a reason.
void writeAndReport(const char* name, bool available, bool written, const FileFailure& failure) {
    OutputReport outcome{};
    outcome.written = written;
    placedName(name, outcome.file, sizeof outcome.file);
    if (!outcome.written) {
        std::snprintf(outcome.reason, sizeof outcome.reason, "%s",
                      available ? failure.reason : "this build does not write it");
    }
    report(outcome);
}

void exportAndReport() {
    FileFailure failure{};
    const bool written = exportMesh(&failure);
    writeAndReport(kExportFileName, true, written, failure);
}

void writePictureAndReport() {
    FileFailure failure{};
    const KeyOutputs* outputs = keyOutputs();
    const bool available = outputs && outputs->writePicture;
    const bool written = available && outputs->writePicture(kPictureFileName,
                                                            reinterpret_cast<const uint8_t*>(frameImage.pixels),
                                                            &failure);
    writeAndReport(kPictureFileName, available, written, failure);
}

void writeModelAndReport() {
    FileFailure failure{};
    const KeyOutputs* outputs = keyOutputs();
    const bool available = outputs && outputs->writeModel;
    const bool written = available && outputs->writeModel(kModelFileName, model, &failure);
    writeAndReport(kModelFileName, available, written, failure);
}

void saveAndReport() {
    OutputReport outcome{};
    saveNetDocument(&outcome);
    report(outcome);
}

void showHelp() {
    const Shell* shell = activeShell();
    if (shell && shell->showHelp) shell->showHelp();
}


void movePoint(int32_t k, const ControlPoint& to) {
    model.points[k] = to;
    noteModelChanged();
    noteNetChanged();
}

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z). While a point is held they are ignored: the drag
// under way would otherwise be dropped onto a net that moved under it.
void undoDrop() {
    if (interaction.selected != kNoSelection) return;
    if (const UndoStep* step = undoStep()) movePoint(step->point, step->before);
}

void redoDrop() {
    if (interaction.selected != kNoSelection) return;
    if (const UndoStep* step = redoStep()) movePoint(step->point, step->after);
}

// Space: the sample points, or the shaded mode shown last (or chosen since).
void switchPointsOrShaded() {
    interaction.mode = interaction.mode == DisplayMode::kSamplePoints ? interaction.shadedMode
                                                                      : DisplayMode::kSamplePoints;
}

// L: the other shading, shown at once where the mesh is shown; over the sample points it
// is the one Space goes to.
void switchShading() {
    interaction.shadedMode =
        interaction.shadedMode == DisplayMode::kLit ? DisplayMode::kPositionColours : DisplayMode::kLit;
    if (interaction.mode != DisplayMode::kSamplePoints) interaction.mode = interaction.shadedMode;
}

void undoOrRedoKey(uint32_t key) {
    if (!isKeyHeld(kVkControl)) return;
    if (key == kVkY || isKeyHeld(kVkShift)) {
        redoDrop();
    } else {
        undoDrop();
    }
}

}  // namespace

void runKeyCommand(uint32_t key) {
    switch (key) {
        case kVkOemPlus:
        case kVkAdd: zoomViewAbout(1, 0.0, 0.0); break;
        case kVkOemMinus:
        case kVkSubtract: zoomViewAbout(-1, 0.0, 0.0); break;
        case kVkF: fitView(); break;
        case kVkHome:
            resetView();
            forgetWheelTurn();
            break;
        case kVkEscape: postQuit(0); break;
        case kVkTab: exportAndReport(); break;
        case kVkSpace: switchPointsOrShaded(); break;
        case kVkS: saveAndReport(); break;
        case kVkP: writePictureAndReport(); break;
        case kVkG: writeModelAndReport(); break;
        case kVkL: switchShading(); break;
        case kVkY:
        case kVkZ: undoOrRedoKey(key); break;
        case kVkF1:
        case kVkH: showHelp(); break;
        default: break;
    }
}

