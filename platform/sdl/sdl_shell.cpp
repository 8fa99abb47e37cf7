// The SDL2 window shell. SDL delivers events, not Windows messages, so this shell also
// does what Windows does on its own: it folds pending mouse movements into the latest
// one, keeps the quit message apart from the queue, and reports a lost mouse capture.
// It shows a frame only when it may differ from the one on screen, and only the rows
// that changed, and it waits for events while the view is still.

#include "platform/sdl/sdl_shell.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell_api.h"
#include "platform/sdl/hang_up.h"
#include "platform/sdl/sdl_messages.h"
#include "platform/sdl/sdl_window_icon.h"
#include "platform/sdl/window_picture.h"
#include "platform/sdl/x11_errors.h"

static constexpr char kWindowTitle[] = "Bezier surfces  SSE2";
static constexpr char kHelpTitle[] = "Bezier surface: controls";
static constexpr int kIdleWaitMs = 1000;          // the longest wait for an event at a still view
// A window manager that decorates the window says how, shortly after the window is shown.
static constexpr uint32_t kBordersWaitMs = 300;

struct SdlShell {
    SDL_Window* window;  // from start-up until the close request or the exit destroys it
    bool captured;       // a held button keeps the mouse captured
    bool quitPosted;     // the quit message is pending; it goes before every queued event
    int32_t quitCode;    // its exit code, valid while quitPosted
    PointerMap pointer;  // for the window's present size
    SDL_Keymod held;     // the modifier keys as of the event taken last (KMOD_*)
    PixelFootprint footprint; // of the left press taken last, in a window smaller than the frame
    bool wholeDue;       // the window surface is new or was shown over: the next copy is whole
    SDL_Surface* shown;  // the surface of the last copy, and its size
    int shownWidth, shownHeight;
    bool countCopies;    // BEZIER_COUNT_FRAME_COPIES is set: every copy is said on stderr
    long copies;
    char title[sizeof kWindowTitle + 8 + kReportTextSize];
    char baseTitle[sizeof kWindowTitle + kReportTextSize + 4200];  // and where files go, if told
    char help[2048 + 4200];  // the controls, and where the files go
};

static SdlShell shell;

// The program's title, then what it says of the net (the file, marked while changed),
// then where the files go when the command line said: the title alone for the built-in
// net as it started, in the directory it started in.
static const char* netTitle() {
    const char* net = netTitleShown();
    const char* place = outputPlace();
    if (net[0] == '\0' && place[0] == '\0') return kWindowTitle;
    std::snprintf(shell.baseTitle, sizeof shell.baseTitle, "%s%s%s%s%s", kWindowTitle,
                  net[0] != '\0' ? " - " : "", net, place[0] != '\0' ? " - files in " : "", place);
    return shell.baseTitle;
}

static SDL_Rect workArea() {
    SDL_Rect area{0, 0, kImageSize, kImageSize};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
    return area;
}

// The window's size in pixels is its surface's, the one the picture is drawn into, so the
// mouse maps through exactly the square the picture fills.
static void measurePointer() {
    SDL_GetWindowSize(shell.window, &shell.pointer.pointsWide, &shell.pointer.pointsHigh);
    const SDL_Surface* surface = SDL_GetWindowSurface(shell.window);
    shell.pointer.pixelsWide = surface ? surface->w : shell.pointer.pointsWide;
    shell.pointer.pixelsHigh = surface ? surface->h : shell.pointer.pointsHigh;
    shell.pointer.fit = fitFrame(shell.pointer.pixelsWide, shell.pointer.pixelsHigh);
}

// The window with its title bar and borders must lie on the work area: where the window
// manager's decoration makes it too big, the window shrinks to fit and moves to the work
// area's corner, and the frame is shown scaled.
static void fitDecoratedWindow(const SDL_Rect& area, int side) {
    int top = 0, left = 0, bottom = 0, right = 0;
    const uint32_t start = SDL_GetTicks();
    while (SDL_GetWindowBordersSize(shell.window, &top, &left, &bottom, &right) != 0 ||
           top + left + bottom + right == 0) {
        if (SDL_TICKS_PASSED(SDL_GetTicks(), start + kBordersWaitMs)) return;  // undecorated
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    const int fitting = fittingClientSide(side, area.w, area.h, left + right, top + bottom);
    if (fitting >= side) return;
    SDL_SetWindowSize(shell.window, fitting, fitting);
    SDL_SetWindowPosition(shell.window, area.x + left, area.y + top);
}

// The display gone, the window with it: the unsaved work is kept all the same.
static void keepWorkAtDisplayLoss() { keepUnsavedNet(); }

// After a report's few seconds, and whenever the net's state changes, the title says
// what it is.
static void showNetInTitle() {
    const char* title = netTitle();
    if (shell.window) SDL_SetWindowTitle(shell.window, title);
}

// A failure asks for the user's attention with the window's urgency hint, until it has
// the focus.
static void showReportInTitle(const char* text, bool failed) {
    if (!shell.window) return;
    // A plain hyphen: SDL sets no title on X11 that the program's C locale cannot spell.
    std::snprintf(shell.title, sizeof shell.title, "%s%s - %s", failed ? "! " : "", kWindowTitle, text);
    SDL_SetWindowTitle(shell.window, shell.title);
    if (failed) SDL_FlashWindow(shell.window, SDL_FLASH_UNTIL_FOCUSED);
}

static constexpr TitleWindow kTitleWindow = {
    .showReport = showReportInTitle,
    .showNet = showNetInTitle,
    .milliseconds = SDL_GetTicks,
};

static void startUp() {
    watchForHangUp();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) keepWorkWhenTheDisplayIsLost(keepWorkAtDisplayLoss);
    // The window's position is its outer frame's: a window manager puts the title bar at
    // the work area's corner. Where the frame fits, the client area is the frame's size;
    // the user may resize it, and the frame follows, scaled and centred.
    const SDL_Rect area = workArea();
    const int side = fittingClientSide(kImageSize, area.w, area.h, 0, 0);
    shell.window = SDL_CreateWindow(netTitle(), area.x, area.y, side, side,
                                    SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!shell.window) {
        std::fprintf(stderr, "bezier: cannot create the window: %s\n", SDL_GetError());
        SDL_Quit();
        std::exit(1);
    }
    SDL_SetWindowMinimumSize(shell.window, 100, 100);
    setWindowIcon(shell.window);
    fitDecoratedWindow(area, side);
    measurePointer();
    shell.wholeDue = true;
    const char* count = SDL_getenv("BEZIER_COUNT_FRAME_COPIES");
    shell.countCopies = count && count[0] != '\0';
    // The program reads no text: without text input no input method takes the keys.
    SDL_StopTextInput();
    shell.held = SDL_GetModState();
    useTitleWindow(&kTitleWindow);
}

// Puts the frame into the window's own pixels and shows the part that changed. The
// frame's memory order blue, green, red, pick is the window surface's RGB888 (XRGB) on a
// 24-bit display, so a copy one to one is plain; other displays get a conversion.
static void present(const FrameImage& image) {
    if (!shell.window) return;  // closed: the loop draws one more frame before it ends
    SDL_Surface* surface = SDL_GetWindowSurface(shell.window);  // kept by SDL between calls
    if (!surface) return;
    // SDL makes a new surface as soon as it sees a resize, before the shell takes the
    // resize event: a new surface holds none of the last frame.
    if (surface != shell.shown || surface->w != shell.shownWidth || surface->h != shell.shownHeight) {
        shell.shown = surface;
        shell.shownWidth = surface->w;
        shell.shownHeight = surface->h;
        shell.wholeDue = true;
        measurePointer();  // and the mouse maps through the new size from now on
    }
    const PictureUpdate update = drawPicture(surface, image, shell.wholeDue);
    if (SDL_UpdateWindowSurfaceRects(shell.window, update.rects, update.count) == 0) shell.wholeDue = false;
    if (shell.countCopies) std::fprintf(stderr, "bezier: frame copy %ld\n", ++shell.copies);
}

// A resize gives the window a new surface, and an expose asks for the picture again: the
// frame on screen is shown anew at once, whether or not the next pass draws a new one.
static void showAgain(const SDL_WindowEvent& change) {
    switch (change.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            measurePointer();
            shell.wholeDue = true;
            present(frameImage);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            shell.wholeDue = true;
            present(frameImage);
            break;
        default: break;
    }
}

// The 3 ms pause between frames; then, while the frame on screen is the one the next pass would draw
// and nothing is pending, a wait for the next event instead of passes that do nothing.
static void pauseBetweenFrames() {
    SDL_Delay(3);
    followTitle();
    if (shell.quitPosted || !shell.window || frameMayHaveChanged()) return;
    int wait = kIdleWaitMs;
    int32_t left = 0;
    if (titleReportLeft(&left)) wait = left < wait ? left : wait;
    SDL_WaitEventTimeout(nullptr, wait);
}

static bool peekMessage() {
    if (shell.quitPosted || hangUpPending()) return true;
    SDL_PumpEvents();  // the one pump per pass: takeMessage works on what it queued
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// Windows keeps at most one movement pending and reports the latest position. SDL queues
// every movement, so with one message per frame a fast mouse would build a backlog that
// the view falls further and further behind: the movements queued right behind this one
// are folded into it, the latest position winning.
static void foldPendingMotion(SDL_Event* motion) {
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_MOUSEMOTION) {
        SDL_PeepEvents(motion, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
    }
}

static void releaseCapture() {
    shell.captured = false;
    SDL_CaptureMouse(SDL_FALSE);
}

static bool takeMessage(ShellMessage* message) {
    if (shell.quitPosted) {
        shell.quitPosted = false;
        *message = ShellMessage{shell.window, kWmQuit, static_cast<WParam>(shell.quitCode), 0};
        return false;
    }
    if (takeHangUp()) {
        *message = ShellMessage{shell.window, kWmClose, 0, 0};
        return true;
    }
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
        *message = ShellMessage{shell.window, kWmNull, 0, 0};
        return true;
    }
    if (event.type == SDL_MOUSEMOTION) foldPendingMotion(&event);
    if (event.type == SDL_WINDOWEVENT) showAgain(event.window);
    // The modifiers as of this event, as GetKeyState keeps them on Windows: SDL's own
    // state is that after every pending event, so it follows the key events as they are
    // taken (each carries the state after itself).
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) shell.held = static_cast<SDL_Keymod>(event.key.keysym.mod);
    *message = messageFor(event, shell.window, shell.captured, shell.pointer, shell.held);
    shell.footprint = PixelFootprint{0, 0, 0, 0};
    if (message->message == kWmLButtonDown) shell.footprint = pressFootprint(shell.pointer, event.button.x, event.button.y);
    // The focus went elsewhere during a gesture and took the capture with it; SDL would
    // capture again when the focus comes back, with no button held.
    if (message->message == kWmCaptureChanged) releaseCapture();
    return true;
}

static void dispatchMessage(const ShellMessage& message) {
    // Smaller than the frame, a press picks from every frame pixel under the screen pixel.
    const PixelFootprint& f = shell.footprint;
    if (message.message == kWmLButtonDown && shell.pointer.fit.size < kImageSize) {
        setPressFootprint(f.left, f.top, f.right, f.bottom);
    }
    dispatchEvent(message.window, message.message, message.wParam, message.lParam);
}

// Destroying the window sends WM_DESTROY to the window procedure, as on Windows.
static void destroyWindow() {
    WindowHandle handle = shell.window;
    SDL_DestroyWindow(shell.window);
    shell.window = nullptr;
    shell.captured = false;
    dispatchEvent(handle, kWmDestroy, 0, 0);
}

static EventResult defaultHandling(WindowHandle, uint32_t message, WParam, LParam) {
    if (message == kWmClose && shell.window) destroyWindow();
    return 0;
}

static void postQuit(int32_t exitCode) {
    shell.quitPosted = true;
    shell.quitCode = exitCode;
}

static void captureMouse(bool capture) {
    // Releases outside the window arrive, and movements there carry positions beyond the
    // client area, negative ones included.
    shell.captured = capture;
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

// After Esc the window still exists; destroying it posts a second quit that nobody reads.
static void shutDown(int32_t) {
    if (shell.window) destroyWindow();
    SDL_Quit();
}

// F1 or H: the controls in a message box, which holds the loop until it is closed; on the
// terminal where the system has none to show.
static void showHelp() {
    char place[4200];
    describeOutputPlace(place, sizeof place);
    std::snprintf(shell.help, sizeof shell.help, "%s\n%s", controlsText(), place);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kHelpTitle, shell.help, shell.window) != 0) {
        std::fprintf(stderr, "%s:\n%s", kHelpTitle, shell.help);
    }
}

// Ctrl and Shift as of the message being handled, as GetKeyState tells them on Windows.
static bool keyHeld(uint32_t virtualKey) {
    if (virtualKey == kVkControl) return (shell.held & KMOD_CTRL) != 0;
    if (virtualKey == kVkShift) return (shell.held & KMOD_SHIFT) != 0;
    return false;
}

static constexpr Shell kShell = {
    .startUp = startUp,
    .present = present,
    .pause = pauseBetweenFrames,
    .peekMessage = peekMessage,
    .takeMessage = takeMessage,
    .dispatchMessage = dispatchMessage,
    .defaultHandling = defaultHandling,
    .postQuit = postQuit,
    .captureMouse = captureMouse,
    .shutDown = shutDown,
    .reportOutput = reportOutputInTitle,
    .showHelp = showHelp,
    .skipUnchangedFrames = true,
    .keyHeld = keyHeld,
    .reportNotice = reportNoticeInTitle,
    .keepUnsavedWork = keepUnsavedNet,
};

const Shell& sdlShell() { return kShell; }
