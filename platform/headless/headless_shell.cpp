#include "platform/headless/headless_shell.h"

#include <cstdio>
#include <cstring>

#include "app/shell_api.h"
#include "platform/headless/replay_output.h"

namespace {

struct HeadlessShell {
    const ReplayScript* script;
    const char* scriptPath;    // for messages
    const char* outputPrefix;  // for messages: the output directory with its '/', or ""
    int32_t next;              // the first script line not yet run (or taken)
    int32_t idlePassesUsed;    // of the idle line at `next`
    bool windowExists;         // the virtual window, from start-up until it is destroyed
    bool quitPosted;
    int32_t quitCode;
    bool quitTaken;
    bool outputFailed;         // an output file could not be written: the run ends with 1
    uint8_t held;              // the keys the line of the message being handled holds down
    // The frame last presented. Shots run right after the present of their pass, before
    // anything can draw again, so they read the frame image itself and no copy is made.
    const FrameImage* screen;
};

HeadlessShell headless;

// Whether a pass's frame may differ from the one just presented; replaceable by tests.
bool (*mayFrameHaveChanged)() = frameMayHaveChanged;
int64_t framesPresented;

WindowHandle windowHandle() {
    return &headless;
}

const ScriptLine& nextLine() {
    return headless.script->lines[headless.next];
}

bool scriptOver() {
    return headless.next >= headless.script->count;
}

void advance() {
    ++headless.next;
    headless.idlePassesUsed = 0;
}

// Destroying the window sends WM_DESTROY to the window procedure, as the platform does.
void destroyWindow() {
    headless.windowExists = false;
    dispatchEvent(windowHandle(), kWmDestroy, 0, 0);
}

bool runOutputLine(const ScriptLine& line) {
    OutputFailure failure{};
    const auto* frame = reinterpret_cast<const uint8_t*>(headless.screen->pixels);
    const bool written = line.command == ScriptCommand::kShot
                             ? writeShot(line.name, frame, &failure)
                             : keepExport(line.name, &failure);
    if (!written) {
        std::fprintf(stderr, "%s:%d: %s %s%s: %s\n", headless.scriptPath, line.lineNumber,
                     failure.action, headless.outputPrefix, failure.file, failure.reason);
    }
    return written;
}

// shot and keep take no loop pass: all that come next run on the frame just presented.
void runOutputLines() {
    while (!headless.outputFailed && !scriptOver() &&
           (nextLine().command == ScriptCommand::kShot ||
            nextLine().command == ScriptCommand::kKeep)) {
        if (!runOutputLine(nextLine())) {
            headless.outputFailed = true;
            return;
        }
        advance();
    }
}

void startUp() {
    headless.windowExists = true;  // creating it sends nothing that the program handles
}

void present(const FrameImage& image) {
    headless.screen = &image;
    ++framesPresented;
}

void pause() {}

bool idleUsedUp() {
    return !scriptOver() && nextLine().command == ScriptCommand::kIdle &&
           headless.idlePassesUsed >= nextLine().passes;
}

bool peekMessage() {
    for (;;) {
        runOutputLines();
        if (headless.outputFailed) return true;
        if (idleUsedUp()) {
            advance();  // the lines after it are next, in this same pass
            continue;
        }
        if (headless.quitPosted) return true;
        if (scriptOver() || nextLine().command != ScriptCommand::kIdle) return true;
        // A pass with no message renders the frame again; when nothing that frame depends
        // on has changed since the one just presented, every pass left of this idle line
        // would draw and show that same frame, so they are all used up in this one.
        if (!mayFrameHaveChanged()) {
            headless.idlePassesUsed = nextLine().passes;
        } else {
            ++headless.idlePassesUsed;
        }
        return false;
    }
}

bool takeMessage(ShellMessage* message) {
    *message = ShellMessage{windowHandle(), kWmQuit, 0, 0};
    if (headless.outputFailed) {
        message->wParam = 1;
        return false;
    }
    if (headless.quitPosted) {
        headless.quitTaken = true;
        message->wParam = static_cast<WParam>(headless.quitCode);
        return false;
    }
    if (scriptOver()) return false;  // the end of the script quits with code 0
    *message = scriptMessage(nextLine(), windowHandle());
    headless.held = nextLine().held;
    advance();
    return true;
}

void dispatchMessage(const ShellMessage& message) {
    dispatchEvent(message.window, message.message, message.wParam, message.lParam);
}

EventResult defaultHandling(WindowHandle, uint32_t message, WParam, LParam) {
    if (message == kWmClose && headless.windowExists) destroyWindow();
    return 0;
}

// A Tab export (or S's save) that cannot be written is an output like any other: said on
// stderr, and the run ends with status 1 before a later keep could copy the older file.
// The export and the default net file are written in OUTDIR; a net file that was opened
// is named as the command line gave it.
// A save held for a second S is no failure: it is said, and the run goes on.
void reportOutput(const OutputReport& report) {
    if (report.written) return;
    const int32_t line = headless.script->lines[headless.next - 1].lineNumber;
    if (report.confirmAsked) {
        std::fprintf(stderr, "%s:%d: did not write %s: %s; %s\n", headless.scriptPath, line, report.file,
                     report.reason, kSecondSaveOverwrites);
        return;
    }
    const bool inOutputDirectory = std::strcmp(report.file, kExportFileName) == 0 ||
                                   std::strcmp(report.file, kDefaultNetFileName) == 0 ||
                                   std::strcmp(report.file, kPictureFileName) == 0 ||
                                   std::strcmp(report.file, kModelFileName) == 0;
    std::fprintf(stderr, "%s:%d: cannot write %s%s: %s\n", headless.scriptPath, line,
                 inOutputDirectory ? headless.outputPrefix : "", report.file, report.reason);
    headless.outputFailed = true;
}

void postQuit(int32_t exitCode) {
    headless.quitPosted = true;
    headless.quitCode = exitCode;
}

void captureMouse(bool) {}

// Ctrl and Shift are held exactly during the message of a line that names them.
bool keyHeld(uint32_t virtualKey) {
    if (virtualKey == kVkControl) return (headless.held & kScriptControl) != 0;
    if (virtualKey == kVkShift) return (headless.held & kScriptShift) != 0;
    return false;
}

// After Esc the window still exists; destroying it posts a second quit that nobody reads.
void shutDown(int32_t) {
    if (headless.windowExists) destroyWindow();
}

// A refused drop is said on stderr with the script line that made it; the run goes on.
void reportNotice(const char* text) {
    const int32_t lineNumber = headless.script->lines[headless.next - 1].lineNumber;
    std::fprintf(stderr, "%s:%d: %s\n", headless.scriptPath, lineNumber, text);
}

// A replay keeps no recovery file: its run is the script's, made again at will, and its
// outputs are the ones the script names.
constexpr Shell kHeadlessShell = {
    .startUp = startUp,
    .present = present,
    .pause = pause,
    .peekMessage = peekMessage,
    .takeMessage = takeMessage,
    .dispatchMessage = dispatchMessage,
    .defaultHandling = defaultHandling,
    .postQuit = postQuit,
    .captureMouse = captureMouse,
    .shutDown = shutDown,
    .reportOutput = reportOutput,
    .showHelp = nullptr,
    .skipUnchangedFrames = false,
    .keyHeld = keyHeld,
    .reportNotice = reportNotice,
    .keepUnsavedWork = nullptr,
};

}  // namespace

int32_t runReplay(const ReplayScript& script, const char* scriptPath, const char* outputPrefix) {
    headless = HeadlessShell{};
    framesPresented = 0;
    headless.script = &script;
    headless.scriptPath = scriptPath;
    headless.outputPrefix = outputPrefix;
    const int32_t exitCode = runViewer(kHeadlessShell);
    const int32_t skipped = script.count - headless.next;
    if (headless.quitTaken && skipped > 0) {
        std::fprintf(stderr, "%s:%d: the quit message ended the replay: %d script line%s skipped\n",
                     scriptPath, nextLine().lineNumber, skipped, skipped == 1 ? "" : "s");
    }
    return exitCode;
}

void replaceFrameChangeCheck(bool (*mayHaveChanged)()) {
    mayFrameHaveChanged = mayHaveChanged != nullptr ? mayHaveChanged : frameMayHaveChanged;
}

int64_t presentedFrameCount() {
    return framesPresented;
}
