#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previousHandler = nullptr;

int handleError(Display* display, XErrorEvent* error) {
    const bool messageToVanishedWindow = error->error_code == BadWindow && error->request_code == X_SendEvent;
    if (messageToVanishedWindow) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void passOverMessagesToVanishedWindows() {
    if (previousHandler) return;  // once: the handler must not become its own previous one
    previousHandler = XSetErrorHandler(handleError);
}
