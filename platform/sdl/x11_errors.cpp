#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previousHandler = nullptr;

int handleError(Display* display, XErrorEvent* error) {
    if (isMessageToVanishedWindow(error->error_code, error->request_code)) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

bool isMessageToVanishedWindow(int errorCode, int requestCode) {
    return errorCode == BadWindow && requestCode == X_SendEvent;
}

void passOverMessagesToVanishedWindows() {
    if (previousHandler) return;  // once: the handler must not become its own previous one
    previousHandler = XSetErrorHandler(handleError);
}
