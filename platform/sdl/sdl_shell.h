#pragma once
// The desktop shell on SDL2: one window whose client area shows the frame image, one to
// one where it fits and scaled to fit otherwise, with SDL's event queue feeding the frame
// loop one message per pass.

#include "app/shell.h"

// The shell's functions, ready for runViewer once openDisplay succeeded.
const Shell& sdlShell();
