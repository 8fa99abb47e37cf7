#pragma once
// What a shell (the Windows program, the desktop program, the headless replay tool, the
// web page) provides to the platform-free frame loop. A new shell fills one static Shell
// with its functions, by their names, and calls runViewer with it; the core never sees a
// platform type. What a shell may call of the core is app/shell_api.h. The functions
// that may be null are null unless given.
//
// All calls come from the one thread that runs the loop.

#include "app/messages.h"
#include "app/output_report.h"
#include "raster/frame_image.h"

struct Shell {
    // Creates and shows the window. Messages the platform sends while doing so may reach
    // dispatchEvent: the shell is installed by then, and none of their kinds is handled,
    // so all of them go on to default handling.
    void (*startUp)();
    // Copies the whole frame one to one to the client area (blue, green, red bytes; the
    // pick byte is ignored). Called once per loop pass, after the frame is rendered.
    void (*present)(const FrameImage& image);
    // The pause between frames (3 ms on screen; nothing when replaying).
    void (*pause)();
    // True when a message, the quit message included, is pending. Never waits.
    bool (*peekMessage)();
    // Takes the next message. Returns false for the quit message, whose exit code it
    // stores in message->wParam. Called only after peekMessage returned true.
    bool (*takeMessage)(ShellMessage* message);
    // Hands a taken message to dispatchEvent (after any translation the platform does).
    void (*dispatchMessage)(const ShellMessage& message);
    // The platform's handling of every message the program does not handle itself.
    // Closing the window here must end in dispatchEvent(kWmDestroy).
    EventResult (*defaultHandling)(WindowHandle window, uint32_t message, WParam wParam,
                                   LParam lParam);
    // Queues the quit message with an exit code; the loop reads it on a later pass.
    void (*postQuit)(int32_t exitCode);
    // Keeps mouse messages coming while a button is held, even outside the window (true),
    // or ends that (false). May be null where the platform does it by itself.
    void (*captureMouse)(bool capture) = nullptr;
    // Releases the window at exit. May end the process with the exit code (Windows);
    // otherwise it returns and runViewer returns the code.
    void (*shutDown)(int32_t exitCode);
    // Tells the user what became of a file the program wrote at their request (Tab's
    // export, S's save): the window title and stderr on the desktop; the replay tool ends
    // the run on a failure. May be null.
    void (*reportOutput)(const OutputReport& report) = nullptr;
    // F1 or H: shows the controls (a message box, or the terminal). May be null.
    void (*showHelp)() = nullptr;
    // True: a pass whose frame cannot differ from the one on screen neither renders nor
    // presents (the desktop and the web). False: every pass renders and presents, as the
    // Windows program's design has it.
    bool skipUnchangedFrames;
    // True while the key (kVkControl, kVkShift) is held, as of the message being handled
    // (Windows: GetKeyState). Asked only from inside dispatchEvent. May be null: none is.
    bool (*keyHeld)(uint32_t virtualKey) = nullptr;
    // Tells the user why the program refused what they asked (a drop that would put a
    // point out of range), as reportOutput tells of a file. May be null.
    void (*reportNotice)(const char* text) = nullptr;
    // At the quit, before shutDown: keeps a net with unsaved changes where the user finds
    // it again (a recovery file) and says where. False when it could not: the exit status
    // is then 1. May be null: the shell keeps nothing.
    bool (*keepUnsavedWork)() = nullptr;
};

// The shell that dispatchEvent's default handling, quit and capture go to.
void installShell(const Shell* shell);
const Shell* activeShell();
