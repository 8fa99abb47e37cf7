// A net file opened and edited through the window procedure: drags (presses aimed at the
// markers), turns, undo, redo (both keys) and saves, with frames drawn as the loop draws
// them. Whatever the file and the messages:
// - the net stays finite (a drop that would not be is refused);
// - the unsaved-changes mark says whether the net differs from what was last opened or
//   saved, as a copy kept here says;
// - every save writes a file that reads back to the net, bit for bit;
// - undoing every drop gives back the net as opened, and redoing them all the net at the
//   end, bit for bit.
//
// The input: two bytes (little-endian) give the length of the net file's text, which
// follows, then a byte for the patch to open (0: every patch); the rest are messages of
// 5 bytes (fuzz_messages.h). A file that cannot be opened leaves the built-in net, which
// saves to surface.bpt.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/frame_pipeline.h"
#include "app/input.h"
#include "app/net_document.h"
#include "app/shell.h"
#include "fuzz_directory.h"
#include "fuzz_messages.h"
#include "raster/frame_image.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/undo_history.h"

namespace {

constexpr const char* kNetFile = "net.bpt";

bool quitPosted;
bool controlHeld;
bool shiftHeld;
OutputReport lastReport;
bool reported;

EventResult defaultHandling(WindowHandle, uint32_t, WParam, LParam) { return 0; }
void postQuit(int32_t) { quitPosted = true; }
bool keyHeld(uint32_t key) { return key == kVkControl ? controlHeld : key == kVkShift && shiftHeld; }
void reportOutput(const OutputReport& report) {
    lastReport = report;
    reported = true;
}
void reportNotice(const char* text) {
    if (text == nullptr || text[0] == '\0') __builtin_trap();
}

constexpr Shell kEditShell = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, defaultHandling, postQuit,
    nullptr, nullptr, reportOutput, nullptr, false, keyHeld, reportNotice, nullptr,
};

ControlPoint opened[kMaxModelPoints];  // the model's points as opened
ControlPoint saved[kMaxModelPoints];   // as last opened or saved
ControlPoint end[kMaxModelPoints];
NetFile readBack;
Model rebuilt;
NetModelSource source;
char problem[4352];

bool samePoints(const ControlPoint* a, const ControlPoint* b) {
    return std::memcmp(a, b, static_cast<size_t>(model.pointCount) * sizeof(ControlPoint)) == 0;
}

void keepPoints(ControlPoint* copy) {
    std::memcpy(copy, model.points, static_cast<size_t>(model.pointCount) * sizeof(ControlPoint));
}

void checkNet() {
    for (int32_t n = 0; n < model.pointCount; ++n) {
        const ControlPoint& p = model.points[n];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) __builtin_trap();
    }
    if (netHasUnsavedChanges() != !samePoints(model.points, saved)) __builtin_trap();
    if ((std::strchr(netTitleText(), '*') != nullptr) != netHasUnsavedChanges()) __builtin_trap();
}

// A save that worked wrote a file that opens to the model: every patch's 16 points, bit
// for bit.
void checkSave(int32_t patchNumber) {
    if (!reported) __builtin_trap();
    reported = false;
    if (!lastReport.written) return;
    const bool fileOpened = openedPatchNumber() >= 0;
    if (!readNetFile(fileOpened ? kNetFile : kDefaultNetFileName, &readBack, problem, sizeof problem)) {
        __builtin_trap();
    }
    const int32_t opening = fileOpened ? patchNumber : 0;
    if (readBack.patchCount < 1 || opening > readBack.patchCount) __builtin_trap();
    buildNetModel(readBack, opening, &rebuilt, &source);
    if (rebuilt.patchCount != model.patchCount) __builtin_trap();
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            const ControlPoint& a = model.points[model.patchPoints[p][k]];
            const ControlPoint& b = rebuilt.points[rebuilt.patchPoints[p][k]];
            if (std::memcmp(&a, &b, sizeof a) != 0) __builtin_trap();
        }
    }
    keepPoints(saved);
}

void key(uint32_t code, bool control, bool shift) {
    // A typed entry that Enter opened would take the key: Esc closes it first, so that
    // every key runs its command.
    if (coordinateEntryOpen()) dispatchEvent(nullptr, kWmKeyDown, kVkEscape, 0);
    controlHeld = control;
    shiftHeld = shift;
    dispatchEvent(nullptr, kWmKeyDown, code, 0);
    controlHeld = shiftHeld = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t textSize = static_cast<size_t>(data[0] | data[1] << 8);
    if (textSize + 3 > size) return 0;
    enterFuzzDirectory();
    installShell(&kEditShell);
    resetProgramState();
    quitPosted = false;
    reported = false;
    FILE* file = std::fopen(kNetFile, "wb");
    if (file == nullptr) __builtin_trap();
    if (textSize > 0 && std::fwrite(data + 2, 1, textSize, file) != textSize) __builtin_trap();
    std::fclose(file);
    NetProblem netProblem{};
    const int32_t patchNumber = data[2 + textSize] % 4;
    if (!openNetDocument(kNetFile, patchNumber, &netProblem) && netProblem.text[0] == '\0') __builtin_trap();
    keepPoints(opened);
    keepPoints(saved);
    checkNet();

    for (size_t at = 3 + textSize; at + 5 <= size && !quitPosted; at += 5) {
        if (frameMayHaveChanged()) renderFrame();
        const FuzzMessage m = readFuzzMessage(data + at);
        const int32_t x = m.x;
        const int32_t y = m.y;
        const LParam position = m.position;
        switch (m.kind) {
            case 0: dispatchEvent(nullptr, kWmMouseMove, 0, position); break;
            case 1: dispatchEvent(nullptr, kWmLButtonDown, 0, position); break;
            case 2: dispatchEvent(nullptr, kWmLButtonUp, 0, position); break;
            case 3: dispatchEvent(nullptr, kWmRButtonDown, 0, position); break;
            case 4: dispatchEvent(nullptr, kWmRButtonUp, 0, position); break;
            case 5: key(kVkZ, true, false); break;
            case 6: key(kVkY, true, false); break;
            case 7: key(kVkZ, true, true); break;
            case 8:
                key(kVkS, false, false);
                checkSave(patchNumber);
                break;
            case 9: key(kVkSpace, false, false); break;
            case 10: dispatchEvent(nullptr, kWmCaptureChanged, 0, 0); break;
            default:  // any key, with or without Ctrl and Shift
                key(static_cast<uint32_t>(x & 0xFF), (y & 1) != 0, (y & 2) != 0);
                if ((x & 0xFF) == kVkS) checkSave(patchNumber);
                break;
        }
        checkNet();
    }

    // Every drop in effect taken back, then done again. The ring holds more drops than
    // an input can make, so none was forgotten.
    dispatchEvent(nullptr, kWmLButtonUp, 0, 0);  // nothing held: undo is not ignored
    const int32_t steps = undoHistory.done;
    if (undoHistory.held == kUndoSteps) __builtin_trap();
    keepPoints(end);
    for (int32_t i = 0; i < steps; ++i) key(kVkZ, true, false);
    if (!samePoints(model.points, opened)) __builtin_trap();
    checkNet();
    for (int32_t i = 0; i < steps; ++i) key(kVkY, true, false);
    if (!samePoints(model.points, end)) __builtin_trap();
    checkNet();

    removeFilesExcept(nullptr);
    leaveFuzzDirectory();
    return 0;
}
