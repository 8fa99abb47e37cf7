/*
 * Drives a viewer through the callbacks of its Shell: start-up, repeated passes until the quit
 * message, then shutdown.
 */
#include "app/frame_loop.h"

#include "app/frame_pipeline.h"

void startViewer(const Shell& shell) {
    // Installed before startUp, so the shell is already active if messages arrive during it.
    installShell(&shell);
    shell.startUp();
    buildGridTriangles();
}

bool runFramePass(const Shell& shell, ShellMessage* message) {
    if (!shell.skipUnchangedFrames || frameMayHaveChanged()) {
        renderFrame();
        shell.present(frameImage);
    }
    shell.pause();
    if (!shell.peekMessage()) return true;
    if (!shell.takeMessage(message)) return false;  // the quit message
    shell.dispatchMessage(*message);
    return true;
}

int32_t finishViewer(const Shell& shell, const ShellMessage& quit) {
    int32_t exitCode = static_cast<int32_t>(quit.wParam);
    // Unsaved work is kept before shutDown; failure turns only a 0 into 1, preserving other codes.
    if (shell.keepUnsavedWork && !shell.keepUnsavedWork() && exitCode == 0) exitCode = 1;
    shell.shutDown(exitCode);
    return exitCode;
}

int32_t runViewer(const Shell& shell) {
    startViewer(shell);
    ShellMessage message{};
    while (runFramePass(shell, &message)) {
    }
    return finishViewer(shell, message);
}
