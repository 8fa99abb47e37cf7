// The web shell. The page's listeners (web_page.js) queue the input as window messages;
// the frame goes to the canvas once per animation frame, and the net to the browser's
// storage whenever a message may have changed it.

#include "platform/web/web_shell.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "app/shell_api.h"
#include "platform/web/canvas_pixels.h"
#include "platform/web/page_document.h"
#include "platform/web/pending_messages.h"
#include "platform/web/screen_picture.h"
#include "platform/web/touch_pick.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace {

// What the passes that drew a frame cost, by the mode they drew (0 points, 1 filled), and
// what putting frames on the canvas cost: measurements the page hands out.
struct FrameCosts {
    double passMilliseconds[2];
    uint32_t passes[2];
    double showMilliseconds;
    uint32_t shows;
};

struct WebShell {
    bool quitPosted;          // the quit message is pending; it goes before every queued one
    int32_t quitCode;         // its exit code, valid while quitPosted
    uint32_t presented;       // frames presented so far
    uint32_t shown;           // the count `presented` had when the canvas was last drawn
    uint8_t presentedFilled;  // the mode of the frame presented last
    uint8_t heldKeys;         // HeldKey bits of the message taken last
    bool keepDue;             // a message taken since the net was last kept may have changed it
    uint32_t modesShown;      // what the toolbar shows: a bit a mode's button (modesOn)
    bool modesKnown;          // false before the first frame
    FrameCosts costs;
};

WebShell web = {false, 0, 0, 0, 0, 0, false, 0, false, {}};
alignas(16) uint8_t canvasPixels[kCanvasBytes];
// What the frames presented since the canvas was last drawn changed, row by row.
RowSpan unshown[kImageSize];

void forgetUnshown() {
    for (RowSpan& span : unshown) span = kEmptyRow;
}

// The page has one window; the messages carry no handle.
constexpr WindowHandle kPageWindow = nullptr;

void startUp() {
    forgetUnshown();
    webStartPage();
}

// Showing waits for the end of the animation frame: only its last frame reaches the
// canvas, converted then, and only where the frames since the last one shown changed.
void present(const FrameImage&) {
    const RowSpan* changed = changedRowSpans();
    for (int32_t row = 0; row < kImageSize; ++row) {
        unshown[row].left = std::min(unshown[row].left, changed[row].left);
        unshown[row].right = std::max(unshown[row].right, changed[row].right);
    }
    ++web.presented;
    web.presentedFilled = interaction.mode == DisplayMode::kSamplePoints ? 0 : 1;
}

void pauseBetweenFrames() {}  // the browser paces the animation frames

bool peekMessage() { return web.quitPosted || messagePending(); }

bool takeMessage(ShellMessage* message) {
    if (web.quitPosted) {
        web.quitPosted = false;
        *message = ShellMessage{kPageWindow, kWmQuit, static_cast<WParam>(web.quitCode), 0};
        return false;
    }
    if (!takePendingMessage(message, &web.heldKeys)) {
        *message = ShellMessage{kPageWindow, kWmNull, 0, 0};
        web.heldKeys = 0;
    }
    return true;
}

void dispatchMessage(const ShellMessage& message) {
    dispatchEvent(message.window, message.message, message.wParam, message.lParam);
    // Drops, keys and lost captures are what change the net; movements only preview.
    web.keepDue |= message.message == kWmLButtonUp || message.message == kWmKeyDown ||
                   message.message == kWmCaptureChanged;
}

// A page cannot close itself, so no close request arrives; one would destroy the window.
EventResult defaultHandling(WindowHandle window, uint32_t message, WParam, LParam) {
    if (message == kWmClose) dispatchEvent(window, kWmDestroy, 0, 0);
    return 0;
}

void postQuit(int32_t exitCode) {
    web.quitPosted = true;
    web.quitCode = exitCode;
}

void shutDown(int32_t exitCode) {
    clearPendingMessages();
    webStopped(exitCode);
}

void reportOutput(const OutputReport& report) {
    char text[sizeof report.file + sizeof report.reason + 64];
    if (report.written) {
        std::snprintf(text, sizeof text, "%s: offered as a download", report.file);
    } else {
        std::snprintf(text, sizeof text, "%s was not written: %s", report.file, report.reason);
    }
    webShowReport(text, report.written ? 0 : 1);
}

void showHelp() { webShowHelp(); }

void reportNotice(const char* text) { webShowReport(text, 1); }

// As of the message being handled: the page reports the modifiers with every event.
bool keyHeld(uint32_t virtualKey) {
    if (virtualKey == kVkShift) return (web.heldKeys & kHeldShift) != 0;
    if (virtualKey == kVkControl) return (web.heldKeys & kHeldControl) != 0;
    return false;
}

// The page captures the pointer itself, in the press's own listener: by the next
// animation frame, when the press is dispatched, the button may be up again, and the
// release would be lost. The browser ends the capture after the last button's release.
constexpr Shell kShell = {
    .startUp = startUp,
    .present = present,
    .pause = pauseBetweenFrames,
    .peekMessage = peekMessage,
    .takeMessage = takeMessage,
    .dispatchMessage = dispatchMessage,
    .defaultHandling = defaultHandling,
    .postQuit = postQuit,
    .captureMouse = nullptr,
    .shutDown = shutDown,
    .reportOutput = reportOutput,
    .showHelp = showHelp,
    .skipUnchangedFrames = true,
    .keyHeld = keyHeld,
    .reportNotice = reportNotice,
    .keepUnsavedWork = nullptr,  // the page keeps no files
};

// The modes' buttons, a bit each in the table's order, set while the mode is on.
uint32_t modesOn() {
    uint32_t modes = 0, bit = 1;
    for (int32_t c = 0; c < kCommandCount; ++c) {
        const ToolbarButton* button = kCommands[c].button;
        if (!button || !button->pressed) continue;
        if (button->pressed()) modes |= bit;
        bit <<= 1;
    }
    return modes;
}

// The buttons whose mode changed since the toolbar last showed them, or all of them at
// the first frame.
void showModes() {
    const uint32_t modes = modesOn();
    uint32_t bit = 1;
    for (int32_t c = 0; c < kCommandCount; ++c) {
        const ToolbarButton* button = kCommands[c].button;
        if (!button || !button->pressed) continue;
        if (!web.modesKnown || ((modes ^ web.modesShown) & bit) != 0) webShowPressed(kCommands[c].name, (modes & bit) != 0);
        bit <<= 1;
    }
    web.modesShown = modes;
    web.modesKnown = true;
}

void showLastFrame() {
    if (web.shown == web.presented) return;
    web.shown = web.presented;
    const double start = emscripten_get_now();
    convertToCanvas(frameImage, unshown, canvasPixels);
    // The rectangle around the changed spans goes to the canvas.
    int32_t left = kImageSize, right = 0, top = kImageSize, bottom = 0;
    for (int32_t row = 0; row < kImageSize; ++row) {
        if (unshown[row].left >= unshown[row].right) continue;
        left = std::min<int32_t>(left, unshown[row].left);
        right = std::max<int32_t>(right, unshown[row].right);
        top = std::min(top, row);
        bottom = row + 1;
    }
    forgetUnshown();
    if (left < right) webShowFrame(canvasPixels, left, top, right - left, bottom - top);
    showModes();
    web.costs.showMilliseconds += emscripten_get_now() - start;
    ++web.costs.shows;
}

void keepIfDue() {
    if (!web.keepDue) return;
    web.keepDue = false;
    keepNetIfChanged();
}

// Frame pixels that pick a marker, for a touch's search.
bool pickablePixel(int32_t x, int32_t y) { return pickedPoint(x, y) != kNoSelection; }

}  // namespace

const Shell& webShell() { return kShell; }

void restoreKeptWork() {
    reopenKeptWork();
    rememberKeptNet();
}


bool runAnimationFrame() {
    ShellMessage message{};
    // Input arrives only between animation frames, so the passes end: each takes one of
    // the messages pending at the start, and the quit message ends them all.
    for (;;) {
        const bool pending = peekMessage();
        const uint32_t presentedBefore = web.presented;
        const double start = emscripten_get_now();
        const bool goOn = runFramePass(kShell, &message);
        const double milliseconds = emscripten_get_now() - start;
        if (web.presented != presentedBefore) {
            web.costs.passMilliseconds[web.presentedFilled] += milliseconds;
            ++web.costs.passes[web.presentedFilled];
        }
        if (!goOn) {
            keepIfDue();
            showLastFrame();
            finishViewer(kShell, message);
            webFrameDone();
            return false;
        }
        if (!pending) break;
    }
    keepIfDue();
    showLastFrame();
    webFrameDone();
    return true;
}

// The page's listeners and the tests call these.
extern "C" {

// `heldKeys`: HeldKey bits, the modifiers the browser reported with the event.
EMSCRIPTEN_KEEPALIVE void webQueueMessage(uint32_t message, uint32_t wParam, int32_t x, int32_t y, uint32_t heldKeys) {
    queueMessage(ShellMessage{kPageWindow, message, wParam, packPosition(x, y)}, static_cast<uint8_t>(heldKeys));
}

// The frame on screen averaged to size x size, red, green, blue, alpha; null at kImageSize
// and above, where the page shows the frame's own pixels.
EMSCRIPTEN_KEEPALIVE const uint8_t* webAveragedScreen(int32_t size) { return averagedScreenPixels(size); }

// A key as the page's key listener reports it (KeyboardEvent code and key): its Windows
// code, 0 for none.
EMSCRIPTEN_KEEPALIVE uint32_t webVirtualKey(const char* code, const char* key) { return virtualKeyForDomKey(code, key); }
EMSCRIPTEN_KEEPALIVE int32_t webBrowserMustNotHandle(uint32_t virtualKey) { return browserMustNotHandle(virtualKey) ? 1 : 0; }

// Opens a file the page has put into the module's file system (the Open button, a drop,
// ?net=); the problem, if any, is shown in the page.
EMSCRIPTEN_KEEPALIVE int32_t webOpenFile(const char* path) {
    const bool opened = openPageFile(path, false);
    web.keepDue |= opened;
    return opened ? 1 : 0;
}

// The frame pixel that picks a marker nearest to (x, y) within `radius`, as y * kImageSize
// + x, or -1: where a touch presses.
EMSCRIPTEN_KEEPALIVE int32_t webNearestMarker(int32_t x, int32_t y, int32_t radius) {
    int32_t px = 0, py = 0;
    return nearestPickablePixel(x, y, radius, pickablePixel, &px, &py) ? py * kImageSize + px : -1;
}

EMSCRIPTEN_KEEPALIVE int32_t webPendingMessages() { return pendingMessageCount(); }

// Average milliseconds of a pass that drew a frame (filled: 0 points, 1 filled), and
// how many such passes there were.
EMSCRIPTEN_KEEPALIVE double webPassMilliseconds(int32_t filled) {
    const FrameCosts& costs = web.costs;
    const int32_t mode = filled ? 1 : 0;
    return costs.passes[mode] ? costs.passMilliseconds[mode] / costs.passes[mode] : 0.0;
}
EMSCRIPTEN_KEEPALIVE uint32_t webPasses(int32_t filled) { return web.costs.passes[filled ? 1 : 0]; }
EMSCRIPTEN_KEEPALIVE double webShowMilliseconds() {
    return web.costs.shows ? web.costs.showMilliseconds / web.costs.shows : 0.0;
}

}  // extern "C"
