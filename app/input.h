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

// Forgets which buttons are held (start-up, tests).
void resetInput();
