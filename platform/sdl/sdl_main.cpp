// The desktop program's entry point. It takes no arguments; the exit status is the quit
// message's code (0), or 1 when there is no display to open the window on.

#define SDL_MAIN_HANDLED  // a plain main, on every system SDL serves
#include <SDL.h>

#include "app/frame_loop.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_shell.h"

int main() {
    SDL_SetMainReady();
    if (!openDisplay()) return 1;
    return runViewer(sdlShell());
}
