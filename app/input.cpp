#include "app/input.h"

#include "app/net_document.h"
#include "app/shell.h"
#include "export/mesh_export.h"
#include "raster/frame_image.h"
#include "scene/control_net.h"

#include <algorithm>
#include <cstdio>

namespace {

const Shell* shell = nullptr;

// Which mouse buttons the window has seen go down and not yet up. It decides when the
// mouse is captured, and which gestures a lost capture has to end.
enum : uint8_t { kLeftHeld = 1, kRightHeld = 2 };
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

void buttonDown(uint8_t button) {
    if (buttonsHeld == 0 && shell && shell->captureMouse) shell->captureMouse(true);
    buttonsHeld |= button;
}

void buttonUp(uint8_t button) {
    const bool wasHeld = buttonsHeld != 0;
    buttonsHeld &= static_cast<uint8_t>(~button);
    if (wasHeld && buttonsHeld == 0 && shell && shell->captureMouse) shell->captureMouse(false);
}

void postQuit(int32_t code) {
    if (shell) shell->postQuit(code);
}

void report(const OutputReport& outcome) {
    if (shell && shell->reportOutput) shell->reportOutput(outcome);
}

void exportAndReport() {
    OutputReport outcome{};
    FileFailure failure{};
    outcome.written = exportMesh(&failure);
    std::snprintf(outcome.file, sizeof outcome.file, "%s", kExportFileName);
    if (!outcome.written) std::snprintf(outcome.reason, sizeof outcome.reason, "%s", failure.reason);
    report(outcome);
}

void saveAndReport() {
    OutputReport outcome{};
    saveNetDocument(&outcome);
    report(outcome);
}

void showHelp() {
    if (shell && shell->showHelp) shell->showHelp();
}

}  // namespace

void installShell(const Shell* s) { shell = s; }
const Shell* activeShell() { return shell; }

bool isKeyHeld(uint32_t virtualKey) { return shell && shell->keyHeld && shell->keyHeld(virtualKey); }

void resetInput() {
    footprint = PressFootprint{};
    buttonsHeld = 0;
    rightReleaseAlreadyHandled = false;
}

void onRightButton() { interaction.rotating = static_cast<uint8_t>((interaction.rotating + 1) & 1); }

void onMouseMove(int32_t x, int32_t y) {
    // The angles follow the absolute cursor position; 512 pixels make a full turn.
    if (interaction.rotating == 1) {
        interaction.angleSourceZ = x & 0x1FF;
        interaction.angleSourceX = y & 0x1FF;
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

uint8_t pickInFootprint(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Markers are drawn in point order, so of two the later one has the larger number.
    uint8_t picked = kNoSelection;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, kImageSize); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(right, kImageSize); ++x) {
            const uint8_t pick = pickByteAt(x, y);
            if (pick != kNoSelection && (picked == kNoSelection || pick > picked)) picked = pick;
        }
    }
    return picked;
}

void onLeftDown(int32_t x, int32_t y) {
    // Picks from the frame on screen; dragging and the current position keep their values.
    interaction.pressX = x;
    interaction.pressY = y;
    const bool inside = x >= 0 && x < kImageSize && y >= 0 && y < kImageSize;
    if (footprint.set) {
        interaction.selected = pickInFootprint(footprint.left, footprint.top, footprint.right, footprint.bottom);
    } else {
        interaction.selected = inside ? pickByteAt(x, y) : kNoSelection;
    }
    footprint.set = false;
}

void onLeftUp() {
    if (interaction.dragging == 1 && interaction.selected != kNoSelection) commitDrag();
    interaction.selected = kNoSelection;
    interaction.dragging = 0;
}

void onKeyDown(uint32_t key) {
    switch (key) {
        case kVkEscape: postQuit(0); break;
        case kVkTab: exportAndReport(); break;
        case kVkSpace: interaction.filled = static_cast<uint8_t>((interaction.filled + 1) & 1); break;
        case kVkS: saveAndReport(); break;
        case kVkL: interaction.lit = static_cast<uint8_t>((interaction.lit + 1) & 1); break;
        case kVkF1:
        case kVkH: showHelp(); break;
        default: break;
    }
}

void onDestroy() { postQuit(0); }

void onCaptureLost() {
    // Ends the gestures the lost capture would otherwise leave stuck: a drag is committed
    // where the last frame drew it, and rotation stops.
    if (buttonsHeld & kLeftHeld) onLeftUp();
    if (buttonsHeld & kRightHeld) {
        interaction.rotating = 0;
        rightReleaseAlreadyHandled = true;
    }
    buttonsHeld = 0;
}

EventResult BEZIER_WINAPI dispatchEvent(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case kWmRButtonDown:
            rightReleaseAlreadyHandled = false;
            buttonDown(kRightHeld);
            onRightButton();
            return 0;
        case kWmRButtonUp:
            if (!rightReleaseAlreadyHandled) onRightButton();
            rightReleaseAlreadyHandled = false;
            buttonUp(kRightHeld);
            return 0;
        case kWmLButtonDown: buttonDown(kLeftHeld); onLeftDown(positionX(lParam), positionY(lParam)); return 0;
        case kWmLButtonUp: onLeftUp(); buttonUp(kLeftHeld); return 0;
        case kWmKeyDown: onKeyDown(static_cast<uint32_t>(wParam)); return 0;
        case kWmDestroy: onDestroy(); return 0;
        case kWmMouseMove: onMouseMove(positionX(lParam), positionY(lParam)); return 0;
        case kWmCaptureChanged:
            // Our own release of the capture arrives here too, with no button held.
            onCaptureLost();
            break;
        default: break;
    }
    return shell ? shell->defaultHandling(window, message, wParam, lParam) : 0;
}
