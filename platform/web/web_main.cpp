// The web page's entry point: starts the viewer, then runs its passes once per animation
// frame until Esc stops it. The work kept in the browser from an earlier visit comes back first. main returns at once; the page keeps the module alive.

#include <emscripten/html5.h>

#include <cstdio>

#include "app/shell_api.h"
#include "export/key_model_writer.h"
#include "platform/web/web_page.h"
#include "platform/web/web_shell.h"

// P's picture: the browser encodes the PNG, from the frame's own pixels. G's model is the
// other programs' own .glb, offered as a download (file_store_web.cpp).
static bool offerPicture(const char* path, const uint8_t* frame, FileFailure* failure) {
    if (webOfferPicture(path, frame)) return true;
    if (failure) std::snprintf(failure->reason, sizeof failure->reason, "%s", "the browser refused the download");
    return false;
}

static constexpr KeyOutputs kPageOutputs = {offerPicture, writeModelGlb};

static EM_BOOL animationFrame(double, void*) { return runAnimationFrame() ? EM_TRUE : EM_FALSE; }

int main() {
    installKeyOutputs(&kPageOutputs);
    startViewer(webShell());
    restoreKeptWork();
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    return 0;
}
