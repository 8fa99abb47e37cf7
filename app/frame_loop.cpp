#include "app/frame_loop.h"

#include "app/frame_pipeline.h"

int32_t runViewer(const Shell& shell) {
    installShell(&shell);
    shell.startUp();
    buildGridTriangles();

    ShellMessage message{};
    for (;;) {
        renderFrame();
        shell.present(frameImage);
        shell.pause();
        if (!shell.peekMessage()) continue;
        if (!shell.takeMessage(&message)) break;  // the quit message
        shell.dispatchMessage(message);
    }

    const int32_t exitCode = static_cast<int32_t>(message.wParam);
    shell.shutDown(exitCode);
    return exitCode;
}
