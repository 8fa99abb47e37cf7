#pragma once
// Start-up, the frame loop and the exit, the same for every shell: render, present,
// pause, then at most one pending message, taken and dispatched. Input is therefore
// handled at the frame rate, and a frame is drawn between any two messages, so a release
// always commits the point where the last frame drew it.
//
// A shell that must give control back between passes (a web page) calls startViewer,
// then runFramePass as often as it likes, then finishViewer; the others call runViewer,
// which does exactly that in a loop.

#include "app/shell.h"

// Installs the shell, starts it up and builds the triangle list.
void startViewer(const Shell& shell);

// One pass of the loop: render and present a frame (or neither, for a shell that skips
// frames that cannot have changed), pause, then take and dispatch at most one message.
// Returns false when the message taken is the quit message (its code in
// message->wParam): the loop is over.
bool runFramePass(const Shell& shell, ShellMessage* message);

// Shuts the shell down with the quit message's code and returns it.
int32_t finishViewer(const Shell& shell, const ShellMessage& quit);

// Runs the viewer to its end and returns the quit message's code.
int32_t runViewer(const Shell& shell);
