#include "platform/sdl/sdl_display.h"

#include "platform/sdl/x11_errors.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

static bool variableSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value && value[0] != '\0';
}

// On X11 and Wayland systems a desktop session sets one of these. Without either, SDL
// would try the console's graphics device, or nothing at all.
static bool desktopSession() {
#if defined(__unix__) && !defined(__APPLE__)
    return variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// SDL_VIDEODRIVER names the driver outright: the user's choice is taken as it is.
static bool driverChosenByUser() {
    return variableSet("SDL_VIDEODRIVER");
}

// An X11 session without Wayland: SDL need not try Wayland when X11 fails, which only
// adds Wayland's own complaint to the message.
static bool onlyX11() {
#if defined(__unix__) && !defined(__APPLE__)
    return variableSet("DISPLAY") && !variableSet("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

// When no display answers, SDL falls back to drivers that draw into memory: the window
// would run unseen, with no way to reach it.
static bool drawsOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Names the display that did not answer, as the user set it.
static const char* silentDisplay() {
    static char reason[256];
    const bool x11 = variableSet("DISPLAY");
    const char* name = x11 ? "DISPLAY" : "WAYLAND_DISPLAY";
    const char* value = SDL_getenv(name);
    std::snprintf(reason, sizeof reason, "nothing answers at %s=%s", name, value ? value : "");
    return reason;
}

static void explainMissingDisplay(const char* reason) {
    std::fprintf(stderr,
                 "bezier: no display to open the window on: %s.\n"
                 "Set DISPLAY to your X display (for example DISPLAY=:0), or run the program on\n"
                 "a virtual one: xvfb-run -s '-screen 0 1280x1024x24' ./bezier\n",
                 reason);
}

bool openDisplay() {
    // SDL captures the mouse when it turns a press into an event, before any movement
    // behind it; the shell's own capture comes a frame later, when the loop takes the
    // press, and movements already turned into events by then would miss it.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // A click that activates the window is a click, as on Windows; and the program does
    // not keep the screen saver away.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const bool chosen = driverChosenByUser();
    if (!chosen && !desktopSession()) {
        explainMissingDisplay("DISPLAY is not set");
        return false;
    }
    if (!chosen && onlyX11()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    passOverMessagesToVanishedWindows();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        explainMissingDisplay(chosen ? SDL_GetError() : silentDisplay());
        return false;
    }
    if (!chosen && !drawsOnScreen()) {
        SDL_Quit();
        explainMissingDisplay(silentDisplay());
        return false;
    }
    // On X11 the window surface can be the server's own shared-memory image: about 1 ms
    // a frame under Xvfb. SDL would otherwise put an OpenGL texture in between (4 to 6 ms
    // there, on Mesa's software rasteriser) and create the window a second time for it.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return true;
}
