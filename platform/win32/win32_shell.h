#pragma once
// The Windows window shell: one fixed-size captioned window whose client area shows the
// frame image one to one, with the real USER32 message queue feeding the frame loop.

#include "app/shell.h"

// The shell's functions, ready for runViewer.
const Shell& win32Shell();
