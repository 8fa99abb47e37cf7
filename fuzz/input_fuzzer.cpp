// Any sequence of window messages, of every kind, at any positions and with any keys,
// through the window procedure with a frame rendered before each, as the frame loop does
// (or, as on the desktop, the frame on screen kept when it cannot have changed): every
// frame keeps its invariants (pick bytes only on visible markers: all of them where a
// press reads them and at the end, those the frame drew after every other message) and
// every Tab export writes the 6,713 bytes of the mesh with the fixed header.
//
// Each message takes 5 bytes (fuzz_messages.h): a kind, then two 16-bit little-endian
// values (x and y, or a key and a message code, or a position and a wheel turn). A kind
// with its top bit set aims the position at a control point's marker, so presses pick
// and drags commit.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/frame_pipeline.h"
#include "app/input.h"
#include "app/shell.h"
#include "common/exact_math.h"
#include "export/mesh_export.h"
#include "fuzz_directory.h"
#include "fuzz_messages.h"
#include "raster/changed_rows.h"
#include "raster/frame_image.h"
#include "raster/triangle.h"

namespace {

bool quitPosted;

EventResult defaultHandling(WindowHandle window, uint32_t message, WParam, LParam) {
    if (message == kWmClose) dispatchEvent(window, kWmDestroy, 0, 0);
    return 0;
}

void postQuit(int32_t) { quitPosted = true; }
void nothing() {}
void present(const FrameImage&) {}
bool peek() { return false; }
bool take(ShellMessage*) { return false; }
void dispatchMessage(const ShellMessage&) {}
void captureMouse(bool) {}
void shutDown(int32_t) {}

uint8_t exported[2 * kExportFileSize];

// A written export holds exactly the mesh file the program builds, 6,713 bytes that start
// with the main chunk (0x4D4D) and its length.
void checkExport(const OutputReport& report) {
    if (!report.written) return;  // the net document is not written yet
    if (std::strcmp(report.file, kExportFileName) != 0) return;
    FILE* file = std::fopen(kExportFileName, "rb");
    if (file == nullptr) __builtin_trap();
    const size_t size = std::fread(exported, 1, sizeof exported, file);
    std::fclose(file);
    const uint8_t* built = nullptr;
    if (size != kExportFileSize || buildMeshFile(&built) != kExportFileSize) __builtin_trap();
    const uint8_t header[6] = {0x4D, 0x4D, kExportFileSize & 0xFF, kExportFileSize >> 8, 0, 0};
    if (std::memcmp(exported, header, sizeof header) != 0) __builtin_trap();
    if (std::memcmp(exported, built, kExportFileSize) != 0) __builtin_trap();
}

constexpr Shell kFuzzShell = {
    .startUp = nothing,
    .present = present,
    .pause = nothing,
    .peekMessage = peek,
    .takeMessage = take,
    .dispatchMessage = dispatchMessage,
    .defaultHandling = defaultHandling,
    .postQuit = postQuit,
    .captureMouse = captureMouse,
    .shutDown = shutDown,
    .reportOutput = checkExport,
    .showHelp = nothing,
    .skipUnchangedFrames = false,
};

// The checks are left out of the coverage instrumentation: they are not what is fuzzed,
// and their comparisons, pixel by pixel, would cost most of the run.
#define CHECK_ONLY __attribute__((no_sanitize("coverage")))

// Whether columns left .. right - 1 of a row hold any pick byte other than 255. Most rows
// hold none: this plain scan, without the address and undefined-behaviour checks too (it
// reads only the frame image, in bounds), runs at memory speed and spares them the pixel
// by pixel check.
CHECK_ONLY __attribute__((no_sanitize("address", "undefined"))) bool holdsPicks(int32_t row, int32_t left,
                                                                               int32_t right) {
    const uint32_t* pixels = frameImage.pixels + static_cast<size_t>(row) * kImageSize;
    uint32_t all = 0xFFFFFFFFu;
    for (size_t column = static_cast<size_t>(left); column < static_cast<size_t>(right); ++column) {
        all &= pixels[column];
    }
    return (all >> 24) != kNoPick;
}

// Every pixel of columns left .. right - 1 of a row with a pick byte other than 255 lies
// on the marker of that point, as the frame just drew it, and has the marker's colour.
CHECK_ONLY void checkPicks(int32_t row, int32_t left, int32_t right) {
    if (!holdsPicks(row, left, right)) return;
    for (int32_t column = left; column < right; ++column) {
        const uint32_t pixel = frameImage.pixels[row * kImageSize + column];
        const uint32_t k = pixel >> 24;
        if (k == kNoPick) continue;
        if (k >= kPointCount) __builtin_trap();
        const int64_t c = wrapAdd(roundToInt32(modelView.points[k].x), kScreenOffset);
        const int64_t r = wrapAdd(roundToInt32(modelView.points[k].y), kScreenOffset);
        if (column < c - 3 || column > c + 2 || row < r - 1 || row > r + 1) __builtin_trap();
        const uint32_t colour = static_cast<int32_t>(k) == interaction.selected ? kMarkerRed : kMarkerWhite;
        if ((pixel & 0x00FFFFFFu) != colour) __builtin_trap();
    }
}

// The picks of the whole frame, where a press reads them and at the end; after the other
// messages, of what the frame drew (the rest was cleared, which the whole checks see).
CHECK_ONLY void checkFrame(bool whole) {
    for (int32_t row = 0; row < kImageSize; ++row) {
        if (whole) {
            checkPicks(row, 0, kImageSize);
        } else if (frameDrawn.row[row].left < frameDrawn.row[row].right) {
            checkPicks(row, frameDrawn.row[row].left, frameDrawn.row[row].right);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzDirectory();
    installShell(&kFuzzShell);
    resetProgramState();  // the first frame clears both images whole
    quitPosted = false;
    for (size_t at = 0; at + 5 <= size && !quitPosted; at += 5) {
        const uint8_t kind = data[at];
        // As the desktop program does: a frame that cannot differ from the last one (and
        // was checked with it) is not drawn again.
        const bool drawn = frameMayHaveChanged();
        if (drawn) renderFrame();
        if (drawn || (kind & 0x7F) == 1) checkFrame((kind & 0x7F) == 1);
        const FuzzMessage m = readFuzzMessage(data + at);
        const int32_t x = m.x;
        const int32_t y = m.y;
        const LParam position = m.position;
        const WindowHandle window = nullptr;
        switch (m.kind) {
            case 0: dispatchEvent(window, kWmMouseMove, 0, position); break;
            case 1: dispatchEvent(window, kWmLButtonDown, 0, position); break;
            case 2: dispatchEvent(window, kWmLButtonUp, 0, position); break;
            case 3: dispatchEvent(window, kWmRButtonDown, 0, position); break;
            case 4: dispatchEvent(window, kWmRButtonUp, 0, position); break;
            case 5: dispatchEvent(window, kWmKeyDown, static_cast<WParam>(x & 0xFF), 0); break;
            case 6: dispatchEvent(window, kWmKeyDown, kVkTab, 0); break;
            case 7: dispatchEvent(window, kWmKeyDown, kVkSpace, 0); break;
            case 8: dispatchEvent(window, kWmClose, 0, 0); break;
            case 9: dispatchEvent(window, kWmCaptureChanged, 0, 0); break;
            case 10: dispatchEvent(window, kWmDestroy, 0, 0); break;
            // The view: a wheel turn of y at (x, x); a middle press and release; a right
            // press with Shift (a pan).
            case 11: dispatchEvent(window, kWmMouseWheel, packWheel(y, 0), packPosition(x, x)); break;
            case 12: dispatchEvent(window, kWmMButtonDown, 0, position); break;
            case 13: dispatchEvent(window, kWmMButtonUp, 0, position); break;
            case 14: dispatchEvent(window, kWmRButtonDown, kMkShift, position); break;
            default:  // any other message code, with any parameters
                dispatchEvent(window, static_cast<uint32_t>(y) & 0xFFFF,
                              static_cast<WParam>(x), position);
                break;
        }
    }
    renderFrame();
    checkFrame(true);
    leaveFuzzDirectory();
    return 0;
}
