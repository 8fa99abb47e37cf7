#include "app/commands.h"

#include <cstdio>
#include <cstring>

#include "app/coordinate_entry.h"
#include "app/input.h"
#include "app/key_outputs.h"
#include "app/messages.h"
#include "app/model_surface.h"
#include "app/net_document.h"
#include "app/output_place.h"
#include "app/recovery_file.h"
#include "app/shell.h"
#include "app/split_keys.h"
#include "app/surface_mode_keys.h"
#include "app/view_navigation.h"
#include "export/mesh_export.h"
#include "raster/frame_image.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/point_drag.h"
#include "scene/undo_history.h"

namespace {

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
    // A model's file holds each patch's edge strips, which point mode does not draw.
    addModelStrips();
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
    // The colours of the view the model would open in, as bezier-export's of the saved net.
    const ModelLook look = {viewScale(openingZoomStep()), modelFileZUp};
    const bool written = available && outputs->writeModel(kModelFileName, model, look, &failure);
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

// Esc keeps the unsaved work before the window goes. When it cannot be kept, the window
// stays and says why; a second Esc within kSecondEscMs quits all the same (status 1).
constexpr uint64_t kSecondEscMs = 4000;
bool escapeAsked = false;
uint64_t escapeUntil = 0;

void quit() {
    const Shell* shell = activeShell();
    if (!shell) return;
    if (!shell->keepUnsavedWork) {
        shell->postQuit(0);
        return;
    }
    const uint64_t at = netDocumentMilliseconds();
    if (escapeAsked && at <= escapeUntil) {
        escapeAsked = false;
        shell->postQuit(1);
        return;
    }
    escapeAsked = false;
    if (keepUnsavedNetAtEsc()) {
        shell->postQuit(0);
        return;
    }
    escapeAsked = true;
    escapeUntil = at + kSecondEscMs;
    char text[sizeof "could not keep the unsaved net ; Esc again within 4 s quits without it" + 4400];
    std::snprintf(text, sizeof text, "could not keep the unsaved net %s; Esc again within 4 s quits without it",
                  recoveryProblem());
    if (shell->reportNotice) shell->reportNotice(text);
}

// Every point a step moved back where it was before it, or where it put them; a split's
// step, the model's shape before or after it.
void applyStep(const UndoStep& step, bool undo) {
    if (isSplitStep(step)) {
        applySplitStep(step, undo, &model);
        noteModelShapeChanged();
        return;
    }
    for (int32_t i = 0; i < step.count; ++i) {
        const UndoChange& change = stepChange(step, i);
        if (change.point < model.pointCount) model.points[change.point] = undo ? change.before : change.after;
    }
    noteModelChanged();
    noteNetChanged();
}

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z). While a point is held they are ignored: the drag
// under way would otherwise be dropped onto a net that moved under it.
// A drop that moved several points (tangents kept) is undone and redone whole, as is a
// split with every patch it ran on through.
void undoDrop() {
    if (interaction.selected != kNoSelection) return;
    if (const UndoStep* step = undoStep()) applyStep(*step, true);
}

void redoDrop() {
    if (interaction.selected != kNoSelection) return;
    if (const UndoStep* step = redoStep()) applyStep(*step, false);
}

// X, Y and Z while a point is held: the drag along that model axis, or free again.
void lockAxis(uint8_t axis) {
    if (interaction.selected == kNoSelection) return;
    interaction.axisLock = interaction.axisLock == axis ? static_cast<uint8_t>(kAxisFree) : axis;
}
void lockX() { lockAxis(kAxisX); }
void lockY() { lockAxis(kAxisY); }
void lockZ() { lockAxis(kAxisZ); }

// 1 and 7 (Ctrl: the opposite side): the two angles at exact quarter turns, the zoom and
// the centre kept. The front looks along +y with z up; the back is the front turned half
// about the view axis; the top looks along -z with y up, the bottom is the top turned
// half about x (the starting angles).
void standardView(int32_t angleSourceX, int32_t angleSourceZ) {
    interaction.angleSourceX = angleSourceX;
    interaction.angleSourceZ = angleSourceZ;
}
void frontView() { standardView(384, 0); }
void backView() { standardView(128, 256); }
void topView() { standardView(256, 0); }
void bottomView() { standardView(0, 0); }

// Space: the sample points, or the shaded mode shown last (or chosen since).
void switchPointsOrShaded() {
    interaction.mode = interaction.mode == DisplayMode::kSamplePoints ? interaction.shadedMode
                                                                      : DisplayMode::kSamplePoints;
}

// C: the shared edges over the surface in their continuity's colours, or not.
void switchSeams() { interaction.seamsShown = static_cast<uint8_t>(interaction.seamsShown ^ 1); }

// T: drags keep the seams tangent, or move the one point alone.
void switchTangentKeeping() { interaction.keepTangents = static_cast<uint8_t>(interaction.keepTangents ^ 1); }

void zoomIn() { zoomViewAbout(1, 0.0, 0.0); }
void zoomOut() { zoomViewAbout(-1, 0.0, 0.0); }

// Home: the view the net opened in; the wheel's part of a notch goes with the zoom it was
// on its way to.
void startingView() {
    resetView();
    forgetWheelTurn();
}

bool shadedShown() { return interaction.mode != DisplayMode::kSamplePoints; }
bool litChosen() { return interaction.plainMode == DisplayMode::kLit; }
bool zebraShown() { return interaction.mode == DisplayMode::kZebra; }
bool isophotesShown() { return interaction.mode == DisplayMode::kIsophotes; }
bool curvatureShown() {
    return interaction.mode == DisplayMode::kMeanCurvature || interaction.mode == DisplayMode::kGaussianCurvature ||
           interaction.mode == DisplayMode::kAbsoluteCurvature;
}
bool draftShown() { return interaction.mode == DisplayMode::kDraft; }
bool seamsShown() { return interaction.seamsShown == 1; }
bool tangentsKept() { return interaction.keepTangents == 1; }

constexpr KeyBinding kAnyHeld(uint32_t key) { return KeyBinding{key, 0, 0}; }

constexpr ToolbarButton kZoomInButton = {"Zoom in", "+", "Zoom in about the middle (+; the wheel zooms about the pointer)", nullptr};
constexpr ToolbarButton kZoomOutButton = {"Zoom out", "\xE2\x88\x92", "Zoom out about the middle (-)", nullptr};
constexpr ToolbarButton kFitButton = {"Fit", "F", "Fit the whole net into the picture (F)", nullptr};
constexpr ToolbarButton kResetViewButton = {"Reset view", "Home", "Back to the view the net opened in (Home)", nullptr};
constexpr ToolbarButton kFrontButton = {"Front", "1", "The front view: along +y, z up, the zoom and centre kept (1)", nullptr};
constexpr ToolbarButton kTopButton = {"Top", "7", "The top view: along \xE2\x88\x92z, y up, the zoom and centre kept (7)", nullptr};
// The page has no key for these: the browser keeps Ctrl with the digits (its tabs).
constexpr ToolbarButton kBackButton = {"Back", nullptr, "The back view: along \xE2\x88\x92y, z up, the zoom and centre kept", nullptr};
constexpr ToolbarButton kBottomButton = {"Bottom", nullptr, "The bottom view: along +z, the zoom and centre kept", nullptr};
// The page's split buttons wait for a click or a tap on the patch to split.
constexpr ToolbarButton kSplitUButton = {"Split U", "U", "Split the patch you click or tap next in two at u = \xC2\xBD, with the patches across the seams it cuts, in a surface mode (U splits the one under the pointer)", nullptr, true};
constexpr ToolbarButton kSplitVButton = {"Split V", "V", "Split the patch you click or tap next in two at v = \xC2\xBD, with the patches across the seams it cuts, in a surface mode (V splits the one under the pointer)", nullptr, true};
constexpr ToolbarButton kTypePointButton = {"Type point", "Enter", "Type the chosen point's x y z; with several chosen, an offset added to each (Enter)", nullptr};
constexpr ToolbarButton kFilledButton = {"Filled", "Space", "Filled surface or sample points (Space)", shadedShown};
constexpr ToolbarButton kLitButton = {"Lit", "L", "Filled surface: lit by a headlight, or coloured by position (L)", litChosen};
constexpr ToolbarButton kZebraButton = {"Zebra", "Z", "Reflection lines: stripes that show how the surface bends (Z)", zebraShown};
constexpr ToolbarButton kIsophotesButton = {"Isophotes", "I", "Bands of equal light from the viewer (I)", isophotesShown};
constexpr ToolbarButton kCurvatureButton = {"Curvature", "K", "Mean, Gaussian, absolute curvature, then back (K)", curvatureShown};
constexpr ToolbarButton kDraftButton = {"Draft", "D", "Draft angle against the model's z axis (D)", draftShown};
constexpr ToolbarButton kSeamsButton = {"Seams", "C", "Show each seam in its continuity's colour: magenta open, red G0, yellow G1, green G2 (C)", seamsShown};
constexpr ToolbarButton kTangentsButton = {"Tangents", "T", "Drags keep the seams tangent: the points across a seam follow (T)", tangentsKept};
constexpr ToolbarButton kExport3dsButton = {"Export .3ds", "Tab", "Export the mesh on screen as surface.3ds, a download (Tab)", nullptr};
constexpr ToolbarButton kSaveButton = {"Save", "S", "Save the net: download it under the name it was opened with (S)", nullptr};
constexpr ToolbarButton kPictureButton = {"Picture .png", "P", "Download the picture as seen, surface.png (P)", nullptr};
constexpr ToolbarButton kExportGlbButton = {"Export .glb", "G", "Export the surface in model space as surface.glb, binary glTF, a download (G)", nullptr};
constexpr ToolbarButton kUndoButton = {"Undo", "Ctrl+Z", "Undo the last change (Ctrl+Z)", nullptr};
constexpr ToolbarButton kRedoButton = {"Redo", "Ctrl+Y", "Redo the change undone last (Ctrl+Y or Ctrl+Shift+Z)", nullptr};
constexpr ToolbarButton kHelpButton = {"Help", "F1", "Show or hide the controls (F1 or H)", nullptr};

}  // namespace

// clang-format off
const Command kCommands[] = {
    {"turn", {}, "right button held, mouse moved", "turn the view (the cursor's position sets the angles)",
     "right button held, mouse moved",
     "right button held, or one finger off the markers",
     "turns the view: the position (not the movement) sets the two angles, one full turn every 512 frame pixels",
     nullptr, kChangesView, nullptr},
    {"drag", {}, "left button on a marker, drag", "move that control point (the chosen ones with it)",
     "left button on a marker, drag, release",
     "left button, or one finger, on a marker",
     "drags that control point, and the chosen points with it when it is one of them (a finger takes the marker nearest to it, within about 7 mm)",
     nullptr, kChangesModel, nullptr},
    {"choose", {}, "Shift + left click on a marker", "choose it too, or no longer",
     "Shift + left click on a marker",
     "<kbd>Shift</kbd> + left click on a marker, or two fingers tapped on it",
     "chooses it too, or no longer (chosen markers are amber)",
     nullptr, kChangesFrame, nullptr},
    {"choose-box", {}, "Shift + drag off the markers", "choose every marker in the box",
     "Shift + left drag off the markers",
     "<kbd>Shift</kbd> + left drag off the markers",
     "chooses every marker inside the box; a click (or one finger tapped) off the markers chooses none",
     nullptr, kChangesFrame, nullptr},
    {"lock-x", {{kVkX, kPointHeld, kControlHeld}}, "X, Y or Z while a point is held",
     "move it along that model axis only; the same key frees it",
     "X, Y or Z while a point is held",
     "<kbd>X</kbd> <kbd>Y</kbd> <kbd>Z</kbd> while dragging", "moves the point along that model axis only; the same key frees it",
     nullptr, kChangesFrame, lockX},
    {"lock-y", {{kVkY, kPointHeld, kControlHeld}}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kChangesFrame, lockY},
    {"lock-z", {{kVkZ, kPointHeld, kControlHeld}}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kChangesFrame, lockZ},
    {"type-point", {kAnyHeld(kVkReturn)}, "Enter",
     "type the point's x y z (for several chosen, an offset)",
     "Enter",
     "<kbd>Enter</kbd>",
     "type the chosen point's coordinates (or the last dropped one's); with several chosen, an offset added to each",
     &kTypePointButton, kChangesModel, openCoordinateEntry},
    {"wheel", {}, "mouse wheel", "zoom in or out about the cursor",
     "mouse wheel",
     "wheel, or two fingers pinched",
     "zooms in or out about the pointer (the fingers' midpoint), a quarter step a notch",
     nullptr, kChangesView, nullptr},
    {"zoom-in", {kAnyHeld(kVkOemPlus), kAnyHeld(kVkAdd)}, "+ and -, main keys or keypad",
     "zoom in or out about the image centre",
     "+ and -, on the main keys or the keypad",
     "<kbd>+</kbd> <kbd>\xE2\x88\x92</kbd>", "zoom in or out about the middle of the picture",
     &kZoomInButton, kChangesView, zoomIn},
    {"zoom-out", {kAnyHeld(kVkOemMinus), kAnyHeld(kVkSubtract)}, nullptr, nullptr, nullptr, nullptr, nullptr,
     &kZoomOutButton, kChangesView, zoomOut},
    {"pan", {}, "middle button (or Shift + right button) held, mouse moved", "move the model with the cursor (pan)",
     "middle button held, mouse moved (or Shift + right button, for touchpads)",
     "middle button held, <kbd>Shift</kbd> + right button held, or two fingers moved",
     "pans: the model follows the pointer",
     nullptr, kChangesView, nullptr},
    {"fit", {kAnyHeld(kVkF)}, "F", "fit: the whole net in the image, at any angle", "F",
     "<kbd>F</kbd>", "fits the whole net into the picture",
     &kFitButton, kChangesView, fitView},
    {"reset-view", {kAnyHeld(kVkHome)}, "Home", "the view the net opened in", "Home",
     "<kbd>Home</kbd>", "back to the view the net opened in",
     &kResetViewButton, kChangesView, startingView},
    {"front-view", {{kVkDigit1, 0, kControlHeld}, {kVkNumpad1, 0, kControlHeld}}, "1 (main keys or keypad)",
     "the front view: along +y, z up (zoom and centre kept)", "1, on the main keys or the keypad",
     "<kbd>1</kbd>; the Back button", "the front view (along +y, z up); the back view",
     &kFrontButton, kChangesView, frontView},
    {"back-view", {{kVkDigit1, kControlHeld, 0}, {kVkNumpad1, kControlHeld, 0}}, "Ctrl+1", "the back view",
     "Ctrl+1", nullptr, nullptr, &kBackButton, kChangesView, backView},
    {"top-view", {{kVkDigit7, 0, kControlHeld}, {kVkNumpad7, 0, kControlHeld}}, "7 (main keys or keypad)",
     "the top view: along -z, y up", "7, on the main keys or the keypad",
     "<kbd>7</kbd>; the Bottom button", "the top view (along \xE2\x88\x92z, y up); the bottom view",
     &kTopButton, kChangesView, topView},
    {"bottom-view", {{kVkDigit7, kControlHeld, 0}, {kVkNumpad7, kControlHeld, 0}}, "Ctrl+7", "the bottom view",
     "Ctrl+7", nullptr, nullptr, &kBottomButton, kChangesView, bottomView},
    {"filled", {kAnyHeld(kVkSpace)}, "Space", "switch between sample points and the shaded mesh", "Space",
     "<kbd>Space</kbd>", "sample points or the filled surface",
     &kFilledButton, kChangesFrame, switchPointsOrShaded},
    {"lit", {kAnyHeld(kVkL)}, "L", "light the shaded mesh, or colour it by position again", "L",
     "<kbd>L</kbd>", "the filled surface lit by a headlight (its two sides in two tints), or coloured by position",
     &kLitButton, kChangesFrame, plainShadingKey},
    {"zebra", {{kVkZ, 0, kControlHeld}}, "Z", "zebra: reflection lines (Z again: back)", "Z",
     "<kbd>Z</kbd>", "zebra stripes: the view reflected in the surface, in bands; <kbd>Z</kbd> again goes back",
     &kZebraButton, kChangesFrame, zebraKey},
    {"isophotes", {kAnyHeld(kVkI)}, "I", "isophotes: bands of equal light (I again: back)", "I",
     "<kbd>I</kbd>", "isophotes: bands of equal light from the viewer; <kbd>I</kbd> again goes back",
     &kIsophotesButton, kChangesFrame, isophoteKey},
    {"curvature", {kAnyHeld(kVkK)}, "K", "curvature: mean, Gaussian, absolute, then back", "K",
     "<kbd>K</kbd>", "curvature, blue below zero and red above: mean, Gaussian, absolute, then back",
     &kCurvatureButton, kChangesFrame, curvatureKey},
    {"draft", {kAnyHeld(kVkD)}, "D", "draft angle against the model's z axis (D again: back)", "D",
     "<kbd>D</kbd>", "draft angle: yellow within the band of vertical, green facing +z, red facing -z",
     &kDraftButton, kChangesFrame, draftKey},
    {"finer", {kAnyHeld(kVkOem4)}, "[ and ]", "halve and double the stripes, bands or scale; the draft band", "[ and ]",
     "<kbd>[</kbd> <kbd>]</kbd>", "halve and double the stripes, the bands or the curvature scale; narrow and widen the draft band",
     nullptr, kChangesFrame, finerKey},
    {"coarser", {kAnyHeld(kVkOem6)}, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, kChangesFrame, coarserKey},
    {"split-u", {kAnyHeld(kVkU)}, "U and V", "split the patch under the cursor at u or v = 1/2 (Z, I, K, D)",
     "U and V",
     "<kbd>U</kbd> <kbd>V</kbd>",
     "in a surface mode (Z, I, K, D): splits the patch under the pointer in two at u = \xC2\xBD or v = \xC2\xBD, with the patches across the seams it cuts",
     &kSplitUButton, kChangesModel, splitAtU},
    {"split-v", {kAnyHeld(kVkV)}, nullptr, nullptr, nullptr, nullptr, nullptr, &kSplitVButton, kChangesModel, splitAtV},
    {"seams", {kAnyHeld(kVkC)}, "C", "show the seams, coloured by continuity", "C",
     "<kbd>C</kbd>",
     "shows each shared edge on the surface: magenta open, red G0 (closed), yellow G1 (tangent), green G2 (of one curvature); the title counts them",
     &kSeamsButton, kChangesFrame, switchSeams},
    {"tangents", {kAnyHeld(kVkT)}, "T", "keep the seams tangent while dragging", "T",
     "<kbd>T</kbd>",
     "keeps the seams tangent while dragging: the points across a seam follow the dragged one (the title says so while on)",
     &kTangentsButton, kChangesFrame, switchTangentKeeping},
    {"export-3ds", {kAnyHeld(kVkTab)}, "Tab", "write the mesh on screen to surface.3ds", "Tab",
     "<kbd>Tab</kbd>",
     "exports the mesh on screen as <code>surface.3ds</code>, a download (from the drawing; on a button, Tab moves on)",
     &kExport3dsButton, kWritesFile, exportAndReport},
    {"save", {kAnyHeld(kVkS)}, "S", "save the control net (to FILE, or to surface.bpt)", "S",
     "<kbd>S</kbd>",
     "saves the net: a download under the name it was opened with, <code>surface.bpt</code> for the built-in net",
     &kSaveButton, kWritesFile, saveAndReport},
    {"picture", {kAnyHeld(kVkP)}, "P", "write the frame as seen to surface.png", "P",
     "<kbd>P</kbd>", "downloads the frame as seen, <code>surface.png</code>",
     &kPictureButton, kWritesFile, writePictureAndReport},
    {"export-glb", {kAnyHeld(kVkG)}, "G", "write the surface to surface.glb (glTF, model space)", "G",
     "<kbd>G</kbd>",
     "exports the surface in model space as <code>surface.glb</code> (binary glTF, for other 3D programs), a download",
     &kExportGlbButton, kWritesFile, writeModelAndReport},
    {"undo", {{kVkZ, kControlHeld, kShiftHeld}}, "Ctrl+Z", "undo the last drop, typed entry or split", "Ctrl+Z",
     "<kbd>Ctrl</kbd>+<kbd>Z</kbd>; <kbd>Ctrl</kbd>+<kbd>Y</kbd> or <kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>Z</kbd>",
     "undoes the last drop; redoes it (the net's name shows <code>*</code> while it differs from its file)",
     &kUndoButton, kChangesModel, undoDrop},
    {"redo", {{kVkY, kControlHeld, 0}, {kVkZ, kControlHeld | kShiftHeld, 0}}, "Ctrl+Y or Ctrl+Shift+Z", "redo it",
     "Ctrl+Y, or Ctrl+Shift+Z", nullptr, nullptr,
     &kRedoButton, kChangesModel, redoDrop},
    {"help-button", {kAnyHeld(kVkF1), kAnyHeld(kVkH)}, "F1 or H", "show these controls", "F1 or H",
     "<kbd>F1</kbd> <kbd>H</kbd>", "shows or hides this help",
     &kHelpButton, 0, showHelp},
    {"quit", {kAnyHeld(kVkEscape)}, "Esc, or the window's close box", "quit", "Esc, or the window's close box",
     "<kbd>Esc</kbd>", "closes this help or a question; with none open, stops the viewer",
     nullptr, 0, quit},
};
// clang-format on
const int32_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

namespace {

uint8_t heldKeys() {
    return static_cast<uint8_t>((isKeyHeld(kVkControl) ? kControlHeld : 0) | (isKeyHeld(kVkShift) ? kShiftHeld : 0) |
                                (interaction.selected != kNoSelection ? kPointHeld : 0));
}

// The help's first column: two spaces, the input, padded to the line's start. An input
// too long for it ends at its last space that fits, and goes on in the next line,
// indented.
constexpr size_t kInputIndent = 2;
constexpr size_t kInputColumn = 33;     // the line starts at kInputIndent + kInputColumn
constexpr size_t kInputWidth = kInputColumn - 2;  // two spaces at least before the line
constexpr const char kContinuedIndent[] = "    ";

char controls[kControlsTextCapacity];

size_t appendControl(size_t at, const Command& command) {
    const char* input = command.input;
    size_t first = std::strlen(input);
    if (first > kInputWidth) {
        first = kInputWidth;
        while (first > 0 && input[first] != ' ') --first;
    }
    const int written = std::snprintf(controls + at, sizeof controls - at, "%*s%-*.*s%s\n", static_cast<int>(kInputIndent),
                                      "", static_cast<int>(kInputColumn), static_cast<int>(first), input, command.help);
    at += static_cast<size_t>(written);
    if (input[first] == '\0') return at;
    return at + static_cast<size_t>(std::snprintf(controls + at, sizeof controls - at, "%s%s\n", kContinuedIndent,
                                                  input + first + 1));
}

}  // namespace

const Command* commandForKey(uint32_t key) {
    bool heldKnown = false;
    uint8_t held = 0;
    for (const Command& command : kCommands) {
        for (const KeyBinding& binding : command.keys) {
            if (binding.key == 0 || binding.key != key) continue;
            if ((binding.needed | binding.refused) != 0 && !heldKnown) {
                held = heldKeys();
                heldKnown = true;
            }
            if ((held & binding.needed) == binding.needed && (held & binding.refused) == 0) return &command;
        }
    }
    return nullptr;
}

void runKeyCommand(uint32_t key) {
    if (const Command* command = commandForKey(key)) command->action();
}

const char* controlsText() {
    if (controls[0] != '\0') return controls;
    size_t at = 0;
    for (const Command& command : kCommands) {
        if (command.help) at = appendControl(at, command);
    }
    return controls;
}
