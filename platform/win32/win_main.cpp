// The Windows program's entry point: no arguments, and it never returns, because the
// shell's exit ends the process with the quit message's code.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "app/frame_loop.h"
#include "platform/win32/win32_shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return runViewer(win32Shell());
}
