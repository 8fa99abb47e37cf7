#pragma once
// SDL events as the program's window messages, with the codes and parameters Windows
// would give: mouse buttons and movement with signed client positions, a key-down with
// its virtual key code for every key (auto-repeats included), and the close request.
// Every other event becomes the null message, which the dispatcher hands to default
// handling like any message it does not handle.

#include <SDL.h>

#include "app/messages.h"

// `captured`: the shell holds the mouse capture. Losing the keyboard focus takes it away,
// which Windows reports as a capture change.
ShellMessage messageFor(const SDL_Event& event, WindowHandle window, bool captured);
