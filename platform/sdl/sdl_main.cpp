// The desktop program's entry point: `bezier [FILE] [--patch N] [--output-dir DIR |
// --in-documents]` (app/command_line.h).
// The exit status is the quit message's code (0); 1 when there is no display to open
// the window on; 2 for a wrong command line or a net file that cannot be read, which
// are told before any window opens.

#define SDL_MAIN_HANDLED  // a plain main, on every system SDL serves
#include <SDL.h>

#include "app/shell_api.h"
#include "app/key_output_writers.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_shell.h"

namespace {

CommandLine commandLine;

}  // namespace

int main(int argc, char** argv) {
    const int earlyExit = startFromCommandLine(Program::Viewer, argc, argv, &commandLine);
    if (earlyExit >= 0) return earlyExit;
    installKeyOutputs(&keyOutputWriters());
    SDL_SetMainReady();
    if (!openDisplay()) return 1;
    return runViewer(sdlShell());
}
