#pragma once
// Xlib's answer to a failed request, for the desktop program on an X display.

// Xlib reports a failed request after the fact, and its default handler ends the
// program with status 1. One failure is harmless: a message sent to a window that no
// longer exists. SDL sends one to its own window whenever an event arrives while the
// program waits (a wake-up, on a second connection to the server). When that event is
// the close request or Esc, the program destroys the window at once, and the server may
// carry out the destroy before the wake-up: closing the window then ended the program
// with "BadWindow" and status 1. From this call on, that failure is passed over and
// every other one still ends the program as before. Call it before SDL starts its
// video, so that SDL's own handler hands errors on to this one.
void passOverMessagesToVanishedWindows();

// The connection to the X server lost (the server ended, and the session with it): Xlib
// calls its handler and ends the program. From this call on, `lastWords` runs first, on
// the loop's own thread inside the Xlib call that found the loss (it keeps the unsaved
// work), and the program then ends with status 1, as Xlib's own handler ends it. Call it
// after SDL started its video, whose own handler it replaces.
void keepWorkWhenTheDisplayIsLost(void (*lastWords)());
