#include "platform/sdl/sdl_messages.h"

#include "platform/sdl/virtual_keys.h"

#include <cstdint>

int32_t frameX(const PointerMap& map, int32_t x) {
    return frameCoordinateForWindow(x, map.pixelsWide, map.pointsWide, map.fit.left, map.fit.size);
}

int32_t frameY(const PointerMap& map, int32_t y) {
    return frameCoordinateForWindow(y, map.pixelsHigh, map.pointsHigh, map.fit.top, map.fit.size);
}

static LParam framePosition(const PointerMap& map, int32_t x, int32_t y) {
    return packPosition(frameX(map, x), frameY(map, y));
}

static ShellMessage buttonMessage(const SDL_MouseButtonEvent& button, WindowHandle window, const PointerMap& map) {
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    uint32_t code = kWmNull;  // the middle and extra buttons
    if (button.button == SDL_BUTTON_LEFT) code = down ? kWmLButtonDown : kWmLButtonUp;
    if (button.button == SDL_BUTTON_RIGHT) code = down ? kWmRButtonDown : kWmRButtonUp;
    return ShellMessage{window, code, 0, framePosition(map, button.x, button.y)};
}

static ShellMessage windowMessage(const SDL_WindowEvent& change, WindowHandle window, bool captured) {
    if (change.event == SDL_WINDOWEVENT_CLOSE) return ShellMessage{window, kWmClose, 0, 0};
    if (change.event == SDL_WINDOWEVENT_FOCUS_LOST && captured) {
        return ShellMessage{window, kWmCaptureChanged, 0, 0};
    }
    return ShellMessage{window, kWmNull, 0, 0};
}

ShellMessage messageFor(const SDL_Event& event, WindowHandle window, bool captured, const PointerMap& map) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // With the mouse captured the position may lie outside the client area.
            return ShellMessage{window, kWmMouseMove, 0, framePosition(map, event.motion.x, event.motion.y)};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return buttonMessage(event.button, window, map);
        case SDL_KEYDOWN:
            return ShellMessage{window, kWmKeyDown, virtualKeyFor(event.key.keysym), 0};
        case SDL_WINDOWEVENT:
            return windowMessage(event.window, window, captured);
        case SDL_QUIT:
            // The last window's close, or an interrupt from the terminal: a close request.
            return ShellMessage{window, kWmClose, 0, 0};
        default:
            return ShellMessage{window, kWmNull, 0, 0};
    }
}
