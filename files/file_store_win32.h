#pragma once
// The Windows file store's console control handler: Windows calls it on a thread of its
// own for Ctrl-C, Ctrl-Break and the console's closing. Declared for the test that calls
// it the same way with the events Wine cannot send.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Removes the temporary files being written and ends the process with
// STATUS_CONTROL_C_EXIT; any other event is left to the next handler (returns FALSE).
BOOL WINAPI removeTemporariesOnInterrupt(DWORD event);
