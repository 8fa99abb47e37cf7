#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

namespace {

XErrorHandler previousHandler = nullptr;
void (*displayLostWords)() = nullptr;

int handleError(Display* display, XErrorEvent* error) {
    const bool messageToVanishedWindow = error->error_code == BadWindow && error->request_code == X_SendEvent;
    if (messageToVanishedWindow) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

// Never returns: Xlib would end the program with exit(), whose handlers could call into
// the lost connection again.
int displayLost(Display*) {
    std::fprintf(stderr, "bezier: the connection to the display was lost\n");
    std::fflush(stderr);
    if (displayLostWords) displayLostWords();
    std::_Exit(1);
}

}  // namespace

void passOverMessagesToVanishedWindows() {
    if (previousHandler) return;  // once: the handler must not become its own previous one
    previousHandler = XSetErrorHandler(handleError);
}

void keepWorkWhenTheDisplayIsLost(void (*lastWords)()) {
    displayLostWords = lastWords;
    XSetIOErrorHandler(displayLost);
}
