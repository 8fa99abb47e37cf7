#pragma once
// The desktop shell on SDL2: one fixed-size window whose client area shows the frame
// image one to one, with SDL's event queue feeding the frame loop one message per pass.

#include "app/shell.h"

// The shell's functions, ready for runViewer once openDisplay succeeded.
const Shell& sdlShell();
