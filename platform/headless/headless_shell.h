#pragma once
// The headless shell: the viewer's own frame loop with a virtual window, an in-memory
// screen, no pause, and a checked replay script in place of the window system's queue.

#include <cstdint>

#include "platform/headless/replay_script.h"

// Runs the loop on `script` until its quit message and returns the exit status: the quit
// message's code, or 1 when an output file could not be written. Output goes to the
// current directory; `scriptPath` and `outputPrefix` (the output directory as given,
// with a trailing '/', or empty) only name things in messages on stderr.
int32_t runReplay(const ReplayScript& script, const char* scriptPath, const char* outputPrefix);

// For tests of the idle passes: replaces the check whether a pass's frame may differ from
// the one just presented (frameMayHaveChanged; null puts it back), and counts the frames
// the last run presented.
void replaceFrameChangeCheck(bool (*mayHaveChanged)());
int64_t presentedFrameCount();
