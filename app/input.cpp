#include "app/input.h"

#include "app/commands.h"
#include "app/coordinate_entry.h"
#include "app/key_outputs.h"
#include "app/net_document.h"
#include "app/output_place.h"
#include "app/shell.h"
#include "app/tangent_drag.h"
#include "app/view_navigation.h"
#include "common/exact_math.h"
#include "export/mesh_export.h"
#include "raster/frame_image.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/point_drag.h"
#include "scene/point_selection.h"
#include "scene/undo_history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const Shell* shell = nullptr;
const KeyOutputs* outputs = nullptr;

// Which mouse buttons the window has seen go down and not yet up. It decides when the
// mouse is captured, and which gestures a lost capture has to end.
enum : uint8_t { kLeftHeld = 1, kRightHeld = 2, kMiddleHeld = 4 };
uint8_t buttonsHeld = 0;
// A lost capture ended a rotation whose button is still down; its release, when it
// arrives after all, must not turn rotation back on.
bool rightReleaseAlreadyHandled = false;

// The screen pixel's footprint for the next left press, where the shell set one.
struct PressFootprint {
    bool set;
    int32_t left, top, right, bottom;
};
PressFootprint footprint{};

// A pan, held by the middle button or by the right one pressed with Shift: the model
// follows the cursor from one movement to the next.
struct PanGesture {
    uint8_t button;  // kMiddleHeld or kRightHeld; 0 while no pan is under way
    int32_t lastX, lastY;  // the cursor at the press or the latest movement
};
PanGesture pan{};

// The wheel's turn not yet taken as zoom steps: finer wheels send parts of a notch.
int32_t wheelRemainder = 0;

// Where the cursor was last seen over the client area (a movement or a press).
struct CursorSeen {
    bool seen;
    int32_t x, y;
};
CursorSeen cursor{};

void noteCursor(LParam lParam) { cursor = CursorSeen{true, positionX(lParam), positionY(lParam)}; }

void startPan(uint8_t button, int32_t x, int32_t y) {
    if (pan.button == 0) pan = PanGesture{button, x, y};
}

void followPan(int32_t x, int32_t y) {
    if (pan.button == 0) return;
    panView(wrapSub(x, pan.lastX), wrapSub(y, pan.lastY));
    pan.lastX = x;
    pan.lastY = y;
}

// The view point a client position shows.
double viewX(int32_t x) { return static_cast<double>(x) - kScreenOffset; }
double viewY(int32_t y) { return static_cast<double>(y) - kScreenOffset; }

void buttonDown(uint8_t button) {
    if (buttonsHeld == 0 && shell && shell->captureMouse) shell->captureMouse(true);
    buttonsHeld |= button;
}

void buttonUp(uint8_t button) {
    const bool wasHeld = buttonsHeld != 0;
    buttonsHeld &= static_cast<uint8_t>(~button);
    if (wasHeld && buttonsHeld == 0 && shell && shell->captureMouse) shell->captureMouse(false);
}

// The marker a press at (x, y) picks, from the frame on screen (the shell's footprint,
// where it set one, is used by this press and forgotten).
int32_t pressedPoint(int32_t x, int32_t y) {
    const bool inside = x >= 0 && x < kImageSize && y >= 0 && y < kImageSize;
    int32_t picked = inside ? pickedPoint(x, y) : kNoSelection;
    if (footprint.set) picked = pickInFootprint(footprint.left, footprint.top, footprint.right, footprint.bottom);
    footprint.set = false;
    return picked;
}

void notify(const char* text) {
    if (shell && shell->reportNotice) shell->reportNotice(text);
}

// The drop: the points go where the last frame drew them (the chosen points with the held
// one, or the points that keep the seams tangent), and the move becomes one step to undo,
// however many points it moved. When a point would not be finite there (a coordinate near
// the float range, whose view overflowed) every one stays where it was: a net file could
// not hold it.
PointMove dropMoves[kMaxModelPoints];
UndoChange dropChanges[kMaxModelPoints];

void dropPoint() {
    const int32_t k = interaction.selected;
    if (k < 0 || k >= model.pointCount) return;
    const int32_t count = keptTangentDrop(dropMoves);
    for (int32_t i = 0; i < count; ++i) {
        if (!isFinitePoint(dropMoves[i].to)) {
            notify(kDropRefusedText);
            return;
        }
    }
    notePlaced(k);
    int32_t moved = 0;
    for (int32_t i = 0; i < count; ++i) {
        const UndoChange change{dropMoves[i].point, model.points[dropMoves[i].point], dropMoves[i].to};
        model.points[change.point] = change.after;
        if (std::memcmp(&change.before, &change.after, sizeof change.before) != 0) dropChanges[moved++] = change;
    }
    noteModelChanged();
    if (moved == 0) return;  // nothing to undo
    recordStep(dropChanges, moved);
    noteNetChanged();
}

// Shift + press: a marker goes into the selection or out of it, and nothing is held; off
// the markers the press starts the box.
void onShiftLeftDown(int32_t x, int32_t y) {
    interaction.pressX = x;
    interaction.pressY = y;
    const int32_t picked = pressedPoint(x, y);
    interaction.selected = kNoSelection;
    if (picked != kNoSelection) {
        toggleChosen(picked);
        return;
    }
    interaction.boxing = 1;
    interaction.currentX = x;
    interaction.currentY = y;
}

// The box's release: every point whose marker's centre lies in it joins the selection,
// hidden or not.
void chooseInBox() {
    const int32_t left = std::min(interaction.pressX, interaction.currentX);
    const int32_t right = std::max(interaction.pressX, interaction.currentX);
    const int32_t top = std::min(interaction.pressY, interaction.currentY);
    const int32_t bottom = std::max(interaction.pressY, interaction.currentY);
    for (int32_t k = 0; k < model.pointCount; ++k) {
        const int32_t column = wrapAdd(roundToInt32(modelView.points[k].x), kScreenOffset);
        const int32_t row = wrapAdd(roundToInt32(modelView.points[k].y), kScreenOffset);
        if (column >= left && column <= right && row >= top && row <= bottom) addChosen(k);
    }
}

}  // namespace

void installShell(const Shell* s) { shell = s; }
const Shell* activeShell() { return shell; }

bool modelFileZUp = false;
void installKeyOutputs(const KeyOutputs* o) { outputs = o; }
const KeyOutputs* keyOutputs() { return outputs; }
bool isKeyHeld(uint32_t virtualKey) { return shell && shell->keyHeld && shell->keyHeld(virtualKey); }

void forgetWheelTurn() { wheelRemainder = 0; }

bool cursorPosition(int32_t* x, int32_t* y) {
    *x = cursor.x;
    *y = cursor.y;
    return cursor.seen;
}

void resetInput() {
    cursor = CursorSeen{};
    footprint = PressFootprint{};
    buttonsHeld = 0;
    rightReleaseAlreadyHandled = false;
    pan = PanGesture{};
    wheelRemainder = 0;
}

void onRightButton() { interaction.rotating = static_cast<uint8_t>((interaction.rotating + 1) & 1); }

void onMouseMove(int32_t x, int32_t y) {
    // The angles follow the absolute cursor position; 512 pixels make a full turn.
    if (interaction.rotating == 1) {
        interaction.angleSourceZ = x & 0x1FF;
        interaction.angleSourceX = y & 0x1FF;
    }
    if (interaction.boxing) {
        interaction.currentX = x;
        interaction.currentY = y;
    }
    if (interaction.selected != kNoSelection) {
        interaction.dragging = 1;
        interaction.currentX = x;
        interaction.currentY = y;
    }
}

void setPressFootprint(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    footprint = PressFootprint{true, left, top, right, bottom};
}

int32_t pickInFootprint(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Markers are drawn in point order, so of two the later one has the larger number
    // (and kNoSelection is below every point).
    int32_t picked = kNoSelection;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, kImageSize); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(right, kImageSize); ++x) picked = std::max(picked, pickedPoint(x, y));
    }
    return picked;
}

void onLeftDown(int32_t x, int32_t y) {
    // Picks from the frame on screen; dragging and the current position keep their values.
    interaction.pressX = x;
    interaction.pressY = y;
    interaction.selected = pressedPoint(x, y);
    // A click off the markers lets go of the chosen points.
    if (interaction.selected == kNoSelection) clearChosen();
}

void onLeftUp() {
    if (interaction.boxing) chooseInBox();
    if (interaction.dragging == 1 && interaction.selected != kNoSelection) dropPoint();
    interaction.selected = kNoSelection;
    interaction.dragging = 0;
    interaction.boxing = 0;
    interaction.axisLock = kAxisFree;  // each drag starts free
}

void onMouseWheel(int32_t x, int32_t y, int32_t delta) {
    // One zoom step a notch, about the cursor; parts of a notch add up until they make one.
    wheelRemainder += delta;
    const int32_t steps = wheelRemainder / kWheelNotch;
    wheelRemainder -= steps * kWheelNotch;
    if (steps != 0) zoomViewAbout(steps, viewX(x), viewY(y));
}

void onKeyDown(uint32_t key) {
    // While the typed entry is open every key is its own.
    if (coordinateEntryOpen()) coordinateEntryKey(key);
    else runKeyCommand(key);
}

void onDestroy() {
    if (shell) shell->postQuit(0);
}

void onCaptureLost() {
    // Ends the gestures the lost capture would otherwise leave stuck: a drag is committed
    // where the last frame drew it,
    if (buttonsHeld & kLeftHeld) onLeftUp();
    // and rotation stops; a pan simply ends. Either way the right release, if it comes
    // after all, has been handled.
    if (buttonsHeld & kRightHeld) {
        if (pan.button != kRightHeld) interaction.rotating = 0;
        rightReleaseAlreadyHandled = true;
    }
    pan = PanGesture{};
    buttonsHeld = 0;
}

EventResult BEZIER_WINAPI dispatchEvent(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case kWmRButtonDown:
            noteCursor(lParam);
            rightReleaseAlreadyHandled = false;
            buttonDown(kRightHeld);
            // With Shift the right button pans (for touchpads, which have no middle one).
            if (wParam & kMkShift) startPan(kRightHeld, positionX(lParam), positionY(lParam));
            else onRightButton();
            return 0;
        case kWmRButtonUp:
            if (pan.button == kRightHeld) pan = PanGesture{};
            else if (!rightReleaseAlreadyHandled) onRightButton();
            rightReleaseAlreadyHandled = false;
            buttonUp(kRightHeld);
            return 0;
        case kWmMButtonDown:
            noteCursor(lParam);
            buttonDown(kMiddleHeld);
            startPan(kMiddleHeld, positionX(lParam), positionY(lParam));
            return 0;
        case kWmMButtonUp:
            if (pan.button == kMiddleHeld) pan = PanGesture{};
            buttonUp(kMiddleHeld);
            return 0;
        case kWmMouseWheel: onMouseWheel(positionX(lParam), positionY(lParam), wheelDelta(wParam)); return 0;
        case kWmLButtonDown:
            noteCursor(lParam);
            buttonDown(kLeftHeld);
            if (wParam & kMkShift) onShiftLeftDown(positionX(lParam), positionY(lParam));
            else onLeftDown(positionX(lParam), positionY(lParam));
            return 0;
        case kWmLButtonUp: onLeftUp(); buttonUp(kLeftHeld); return 0;
        case kWmKeyDown: onKeyDown(static_cast<uint32_t>(wParam)); return 0;
        case kWmChar:
            // Characters are the typed entry's; otherwise, as ever, the platform's.
            if (!coordinateEntryOpen()) break;
            coordinateEntryCharacter(static_cast<uint32_t>(wParam));
            return 0;
        case kWmDestroy: onDestroy(); return 0;
        case kWmMouseMove:
            noteCursor(lParam);
            onMouseMove(positionX(lParam), positionY(lParam));
            followPan(positionX(lParam), positionY(lParam));
            return 0;
        case kWmCaptureChanged:
            // Our own release of the capture arrives here too, with no button held.
            onCaptureLost();
            break;
        default: break;
    }
    return shell ? shell->defaultHandling(window, message, wParam, lParam) : 0;
}
