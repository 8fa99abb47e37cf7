#pragma once
// The web shell: the frame loop in a page. The browser must get control back after every
// animation frame, so the loop runs a few passes per frame (web_main.cpp) instead of
// blocking; the frame goes to a canvas, input comes from the page's listeners.

#include "app/shell.h"

const Shell& webShell();

// Opens the net the browser's storage kept from an earlier visit, if any, and takes it
// (or the built-in net) as what the storage holds. After startViewer.
void restoreKeptWork();

// Runs one animation frame's passes: one pass, then one more for every message pending
// at its start, so that each message is taken after a frame of its own and the last pass
// draws what the messages did; then shows that last frame. Returns false once the quit
// message has ended the loop.
bool runAnimationFrame();
