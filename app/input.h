#pragma once
// Turns window messages into changes of the interaction state and the control net, and
// into the three commands: export, switch mode, quit. Handlers do no drawing; the next
// frame shows their effect.

#include "app/messages.h"

// The window procedure: tests the message kinds in a fixed order and hands every message
// it does not handle to the shell's default handling.
EventResult BEZIER_WINAPI dispatchEvent(WindowHandle window, uint32_t message, WParam wParam,
                                        LParam lParam);

void onRightButton();
void onMouseMove(int32_t x, int32_t y);
void onLeftDown(int32_t x, int32_t y);

// A shell that shows the frame smaller than its own pixels sets, just before it dispatches
// a left press, the frame pixels the pressed screen pixel covers: columns left .. right - 1
// and rows top .. bottom - 1. That press then picks the marker drawn last among the
// markers those pixels show, instead of the one pixel under the press position; the
// footprint is used by that one press and forgotten. Shown one to one, no shell sets one.
void setPressFootprint(int32_t left, int32_t top, int32_t right, int32_t bottom);

// The pick in such a footprint, held to the image: kNoSelection where no pixel of it
// belongs to a marker.
int32_t pickInFootprint(int32_t left, int32_t top, int32_t right, int32_t bottom);
void onLeftUp();
void onKeyDown(uint32_t key);
// A wheel turn of `delta` (kWheelNotch a notch, positive away from the user) with the
// cursor at (x, y): zooms in or out about it.
void onMouseWheel(int32_t x, int32_t y, int32_t delta);
void onDestroy();
// The mouse capture was lost while buttons were held: ends the gestures as releases would.
void onCaptureLost();

// Whether a key (kVkControl, kVkShift) is held as of the message being handled, as the
// shell says; false where the shell cannot say. For the key handlers: Ctrl+Z and the like.
bool isKeyHeld(uint32_t virtualKey);

// What the user is told when a drop is refused.
constexpr const char kDropRefusedText[] =
    "the point stays where it was: dropped there it would leave the range of numbers a net file holds";

// Where the cursor was last seen over the client area, by a movement or a press; false
// before any (the keys that act on what is under the cursor then have nothing).
bool cursorPosition(int32_t* x, int32_t* y);

// Forgets the wheel's turn that has not made a zoom step yet (Home).
void forgetWheelTurn();

// Forgets which buttons are held (start-up, tests).
void resetInput();
