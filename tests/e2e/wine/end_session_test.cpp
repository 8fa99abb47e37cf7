// Ends the session for bezier.exe as Windows does at a logout: WM_QUERYENDSESSION, then
// WM_ENDSESSION with TRUE, each sent to its window and waited for. Wine sends neither when
// its programs are stopped, so the test sends them (tests/e2e/wine/wine_endings_e2e.sh).
// Exit status 0 once both were sent (the viewer may end before the second returns).
// usage: end-session-test.exe

#include <windows.h>

#include <cstdio>

int main() {
    HWND window = nullptr;
    for (int tries = 0; tries < 300 && !window; ++tries) {
        window = FindWindowA("Bezier", nullptr);
        if (!window) Sleep(100);
    }
    if (!window) {
        std::fprintf(stderr, "end-session-test: no window of class Bezier\n");
        return 1;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 20000, &answer)) {
        std::fprintf(stderr, "end-session-test: WM_QUERYENDSESSION was not answered\n");
        return 1;
    }
    if (answer == 0) {
        std::fprintf(stderr, "end-session-test: the viewer refused to let the session end\n");
        return 1;
    }
    SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 20000, &answer);
    return 0;
}
