#pragma once
// The controls (controlsText) and where the files go, in a modal dialog box of a
// fixed-pitch font, so that the two columns line up as on the terminal; Return, Esc or
// OK close it. A message box would set them in a proportional font.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void showHelpDialog(HWND owner, const char* title);
