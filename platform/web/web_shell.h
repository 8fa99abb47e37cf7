#pragma once
// The web shell: the frame loop in a page. The browser must get control back after every
// animation frame, so the loop runs a few passes per frame (web_main.cpp) instead of
// blocking; the frame goes to a canvas, input comes from the page's listeners.

#include "app/shell.h"

const Shell& webShell();

// Runs one animation frame's passes: one pass, then one more for every message pending
// at its start, so that each message is taken after a frame of its own and the last pass
// draws what the messages did; then shows that last frame. Returns false once the quit
// message has ended the loop.
bool runAnimationFrame();

// What the passes that drew a frame cost, in milliseconds, by mode (0 points, 1 filled),
// and what putting frames on the canvas costs.
struct FrameCosts {
    double passMilliseconds[2];
    uint32_t passes[2];
    double showMilliseconds;
    uint32_t shows;
};
const FrameCosts& frameCosts();
