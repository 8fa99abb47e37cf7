#include "platform/sdl/sdl_messages.h"

#include "platform/sdl/virtual_keys.h"

#include <cstdint>

int32_t frameX(const PointerMap& map, int32_t x) {
    return frameCoordinateForWindow(x, map.pixelsWide, map.pointsWide, map.fit.left, map.fit.size);
}

int32_t frameY(const PointerMap& map, int32_t y) {
    return frameCoordinateForWindow(y, map.pixelsHigh, map.pointsHigh, map.fit.top, map.fit.size);
}

// Takes the same raw window coordinates as the press itself, not the frame position already packed
// into its message.
PixelFootprint pressFootprint(const PointerMap& map, int32_t x, int32_t y) {
    return frameFootprintForWindow(x, y, map.pixelsWide, map.pointsWide, map.pixelsHigh, map.pointsHigh, map.fit);
}

static LParam framePosition(const PointerMap& map, int32_t x, int32_t y) {
    return packPosition(frameX(map, x), frameY(map, y));
}

// Windows says in every mouse message whether Shift and Ctrl are held.
static uint32_t mouseKeyFlags(SDL_Keymod held) {
    // Each KMOD mask covers the left and the right key, so either one sets the flag.
    return ((held & KMOD_SHIFT) ? kMkShift : 0u) | ((held & KMOD_CTRL) ? kMkControl : 0u);
}

static ShellMessage buttonMessage(const SDL_MouseButtonEvent& button, WindowHandle window, const PointerMap& map,
                                  SDL_Keymod held) {
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // A button that matches none of the tests below keeps this code, so its press and release
    // reach the dispatcher as null messages.
    uint32_t code = kWmNull;  // the extra buttons
    if (button.button == SDL_BUTTON_LEFT) code = down ? kWmLButtonDown : kWmLButtonUp;
    if (button.button == SDL_BUTTON_RIGHT) code = down ? kWmRButtonDown : kWmRButtonUp;
    if (button.button == SDL_BUTTON_MIDDLE) code = down ? kWmMButtonDown : kWmMButtonUp;
    return ShellMessage{window, code, mouseKeyFlags(held), framePosition(map, button.x, button.y)};
}

int32_t wheelTurn(const SDL_MouseWheelEvent& wheel) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    float turn = wheel.preciseY * static_cast<float>(kWheelNotch);
#else
    float turn = static_cast<float>(wheel.y) * static_cast<float>(kWheelNotch);
#endif
    // SDL reverses the sign for a flipped wheel; negating before the clamp keeps the uneven limits
    // right for the final sign.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
    // Both limits come before the cast, because converting a NaN or an out-of-range float to an
    // integer is undefined.
    if (!(turn > -32768.0f)) return -32768;  // NaN included
    if (turn > 32767.0f) return 32767;
    // The cast cuts toward zero, so half a unit is added away from zero first: a turn of 39.6
    // becomes 40, and -39.6 becomes -40.
    return static_cast<int32_t>(turn + (turn < 0 ? -0.5f : 0.5f));
}

// Windows gives the wheel's cursor position with the message (on the screen; the shells
// hand client positions on). SDL gives it from 2.26 on; before that, the latest one.
static ShellMessage wheelMessage(const SDL_MouseWheelEvent& wheel, WindowHandle window, const PointerMap& map,
                                 SDL_Keymod held) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    const int x = wheel.mouseX, y = wheel.mouseY;
#else
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
#endif
    return ShellMessage{window, kWmMouseWheel, packWheel(wheelTurn(wheel), mouseKeyFlags(held)),
                        framePosition(map, x, y)};
}

static ShellMessage windowMessage(const SDL_WindowEvent& change, WindowHandle window, bool captured) {
    if (change.event == SDL_WINDOWEVENT_CLOSE) return ShellMessage{window, kWmClose, 0, 0};
    // Without the capture there is nothing to lose, and the focus change falls through to the null
    // message.
    if (change.event == SDL_WINDOWEVENT_FOCUS_LOST && captured) {
        return ShellMessage{window, kWmCaptureChanged, 0, 0};
    }
    return ShellMessage{window, kWmNull, 0, 0};
}

ShellMessage messageFor(const SDL_Event& event, WindowHandle window, bool captured, const PointerMap& map,
                        SDL_Keymod held) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // With the mouse captured the position may lie outside the client area.
            return ShellMessage{window, kWmMouseMove, mouseKeyFlags(held),
                                framePosition(map, event.motion.x, event.motion.y)};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return buttonMessage(event.button, window, map, held);
        case SDL_MOUSEWHEEL:
            return wheelMessage(event.wheel, window, map, held);
        case SDL_KEYDOWN:
            return ShellMessage{window, kWmKeyDown, virtualKeyFor(event.key.keysym), 0};
        case SDL_WINDOWEVENT:
            return windowMessage(event.window, window, captured);
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // The last window's close, an interrupt from the terminal, or the system ending
            // the program: a close request.
            return ShellMessage{window, kWmClose, 0, 0};
        default:
            return ShellMessage{window, kWmNull, 0, 0};
    }
}
