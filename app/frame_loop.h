#pragma once
// Start-up, the frame loop and the exit, the same for every shell: render, present,
// pause, then at most one pending message, taken and dispatched. Input is therefore
// handled at the frame rate, and a frame is drawn between any two messages, so a release
// always commits the point where the last frame drew it.

#include "app/shell.h"

// Runs the viewer to its end and returns the quit message's code.
int32_t runViewer(const Shell& shell);
