// The web page's entry point: starts the viewer, then runs its passes once per animation
// frame until Esc stops it. The work kept in the browser from an earlier visit comes back first. main returns at once; the page keeps the module alive.

#include <emscripten/html5.h>

#include "app/frame_loop.h"
#include "platform/web/web_shell.h"

static EM_BOOL animationFrame(double, void*) { return runAnimationFrame() ? EM_TRUE : EM_FALSE; }

int main() {
    startViewer(webShell());
    restoreKeptWork();
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    return 0;
}
