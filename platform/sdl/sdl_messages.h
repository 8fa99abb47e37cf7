#pragma once
// SDL events as the program's window messages, with the codes and parameters Windows
// would give: mouse buttons, wheel and movement with signed positions in frame pixels and
// the Shift and Ctrl flags, a key-down with its virtual key code for every key
// (auto-repeats included), and the close request.
// Every other event becomes the null message, which the dispatcher hands to default
// handling like any message it does not handle.

#include <SDL.h>

#include "app/messages.h"
#include "platform/frame_fit.h"

// How the window's mouse positions (SDL's window coordinates, which on a scaled display
// are not pixels) become frame pixels.
struct PointerMap {
    FrameFit fit;  // where the frame lies in the window's pixels
    int pixelsWide, pointsWide;  // the window's size in pixels and in window coordinates,
    int pixelsHigh, pointsHigh;  // so that the ratio between them is exact
};

// A window position in frame pixels, the frame pixel shown under it.
int32_t frameX(const PointerMap& map, int32_t x);
int32_t frameY(const PointerMap& map, int32_t y);

// Every frame pixel the window pixel at a window position shows, where the frame is shown
// smaller than its own pixels (empty otherwise): what a left press there picks from.
PixelFootprint pressFootprint(const PointerMap& map, int32_t x, int32_t y);

// `captured`: the shell holds the mouse capture. Losing the keyboard focus takes it away,
// which Windows reports as a capture change. `held`: the modifier keys held as of the
// event (KMOD_*).
ShellMessage messageFor(const SDL_Event& event, WindowHandle window, bool captured, const PointerMap& map,
                        SDL_Keymod held);

// A wheel event's turn in Windows units (120 a notch, positive away from the user), pro
// rata for wheels that turn in finer steps; clamped to the 16-bit field that carries it.
int32_t wheelTurn(const SDL_MouseWheelEvent& wheel);
