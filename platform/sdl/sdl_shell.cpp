// The SDL2 window shell. SDL delivers events, not Windows messages, so this shell also
// does what Windows does on its own: it folds pending mouse movements into the latest
// one, keeps the quit message apart from the queue, and reports a lost mouse capture.

#include "platform/sdl/sdl_shell.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/input.h"
#include "platform/sdl/sdl_messages.h"

static constexpr char kWindowTitle[] = "Bezier surfces  SSE2";
static constexpr int kRowBytes = kImageSize * 4;

struct SdlShell {
    SDL_Window* window;  // from start-up until the close request or the exit destroys it
    bool captured;       // a held button keeps the mouse captured
    bool quitPosted;     // the quit message is pending; it goes before every queued event
    int32_t quitCode;    // its exit code, valid while quitPosted
};

static SdlShell shell;

static void startUp() {
    // The window's position is its outer frame's: a window manager puts the title bar at
    // the screen's corner. Without SDL_WINDOW_RESIZABLE the size is fixed.
    shell.window = SDL_CreateWindow(kWindowTitle, 0, 0, kImageSize, kImageSize, SDL_WINDOW_SHOWN);
    if (!shell.window) {
        std::fprintf(stderr, "bezier: cannot create the window: %s\n", SDL_GetError());
        SDL_Quit();
        std::exit(1);
    }
    // The program reads no text: without text input no input method takes the keys.
    SDL_StopTextInput();
}

// Copies the frame into the window's own pixels and shows them. The frame's memory order
// blue, green, red, pick is the window surface's RGB888 (XRGB) on a 24-bit display, so the
// copy is plain; other displays get a conversion.
static void present(const FrameImage& image) {
    if (!shell.window) return;  // closed: the loop draws one more frame before it ends
    SDL_Surface* surface = SDL_GetWindowSurface(shell.window);  // kept by SDL between calls
    if (!surface) return;
    // A window manager may force another size; the copy stays one to one at the corner.
    const int width = surface->w < kImageSize ? surface->w : kImageSize;
    const int height = surface->h < kImageSize ? surface->h : kImageSize;
    const uint32_t format = surface->format->format;
    uint8_t* target = static_cast<uint8_t*>(surface->pixels);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        if (surface->pitch == kRowBytes && width == kImageSize) {
            std::memcpy(target, image.pixels, static_cast<size_t>(kRowBytes) * static_cast<size_t>(height));
        } else {
            for (int row = 0; row < height; ++row) {
                std::memcpy(target + row * surface->pitch, image.pixels + row * kImageSize,
                            static_cast<size_t>(width) * 4);
            }
        }
    } else {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, image.pixels, kRowBytes, format,
                          target, surface->pitch);
    }
    SDL_UpdateWindowSurface(shell.window);
}

static void pauseBetweenFrames() { SDL_Delay(3); }

static bool peekMessage() {
    if (shell.quitPosted) return true;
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
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
        *message = ShellMessage{shell.window, kWmNull, 0, 0};
        return true;
    }
    if (event.type == SDL_MOUSEMOTION) foldPendingMotion(&event);
    *message = messageFor(event, shell.window, shell.captured);
    // The focus went elsewhere during a gesture and took the capture with it; SDL would
    // capture again when the focus comes back, with no button held.
    if (message->message == kWmCaptureChanged) releaseCapture();
    return true;
}

static void dispatchMessage(const ShellMessage& message) {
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

static constexpr Shell kShell = {
    startUp, present, pauseBetweenFrames, peekMessage, takeMessage, dispatchMessage,
    defaultHandling, postQuit, captureMouse, shutDown, nullptr, nullptr, false,
};

const Shell& sdlShell() { return kShell; }
