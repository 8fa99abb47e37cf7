// The Windows window shell. Start-up, presentation, pause, message retrieval and exit are
// the USER32, GDI32 and KERNEL32 calls themselves; the window procedure is the program's
// own dispatcher, so every message reaches it exactly as Windows delivers it.

#include "platform/win32/win32_shell.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "app/input.h"

static constexpr char kClassName[] = "Bezier";
static constexpr char kWindowTitle[] = "Bezier surfces  SSE2";
// WS_POPUP | WS_CAPTION | WS_SYSMENU: the outer size of a captioned window without a
// menu. The window itself is created without WS_POPUP but with a minimise box; both give
// the same frame size.
static constexpr DWORD kSizingStyle = 0x80C80000u;
static constexpr DWORD kWindowStyle = 0x00CA0000u;  // WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
// IDI_APPLICATION and IDC_ARROW, spelled for the A functions whether or not UNICODE is set.
static constexpr WORD kApplicationIcon = 32512;
static constexpr WORD kArrowCursor = 32512;

struct Win32Shell {
    HWND window;              // from start-up to exit; gone already after the close box
    HDC deviceContext;        // the window's, kept for the whole run
    BITMAPINFO presentation;  // describes the frame image: 32 bits, rows top-down
    MSG message;              // the loop's buffer; the quit message's wParam is the exit code
};

static Win32Shell shell;

static void startUp() {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kApplicationIcon));
    const HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(kArrowCursor));

    BITMAPINFOHEADER& header = shell.presentation.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = kImageSize;
    header.biHeight = -kImageSize;  // negative: row 0 is the top row, as in the frame image
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;

    RECT outer = {0, 0, kImageSize, kImageSize};
    AdjustWindowRect(&outer, kSizingStyle, FALSE);

    WNDCLASSA windowClass = {};
    windowClass.style = 0;  // no double-click messages: a quick second press stays a press
    // The dispatcher has the window procedure's signature with the program's own
    // parameter types, which have the same sizes and calling convention.
    windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&dispatchEvent);
    windowClass.hInstance = module;
    windowClass.hIcon = icon;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);

    // Messages sent while creating and showing the window reach dispatchEvent, which
    // handles none of their kinds and passes them on to DefWindowProcA.
    shell.window = CreateWindowExA(0, kClassName, kWindowTitle, kWindowStyle, 0, 0,
                                   outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                   nullptr, nullptr, nullptr);
    shell.deviceContext = GetDC(shell.window);
    ShowWindow(shell.window, SW_SHOW);
}

static void present(const FrameImage& image) {
    StretchDIBits(shell.deviceContext, 0, 0, kImageSize, kImageSize, 0, 0, kImageSize, kImageSize,
                  image.pixels, &shell.presentation, DIB_RGB_COLORS, SRCCOPY);
}

static void pauseBetweenFrames() { Sleep(3); }

static bool peekMessage() { return PeekMessageA(&shell.message, nullptr, 0, 0, PM_NOREMOVE) != 0; }

static bool takeMessage(ShellMessage* message) {
    // -1 (an error) counts as a message: only the quit message ends the loop.
    const BOOL result = GetMessageA(&shell.message, nullptr, 0, 0);
    message->window = shell.message.hwnd;
    message->message = shell.message.message;
    message->wParam = shell.message.wParam;
    message->lParam = shell.message.lParam;
    return result != 0;
}

static void dispatchMessage(const ShellMessage&) {
    // The loop dispatches the message it has just taken, so the full MSG record, with
    // the time and cursor fields that TranslateMessage reads, is still in the buffer.
    TranslateMessage(&shell.message);
    DispatchMessageA(&shell.message);
}

static EventResult defaultHandling(WindowHandle window, uint32_t message, WParam wParam,
                                   LParam lParam) {
    return DefWindowProcA(static_cast<HWND>(window), message, wParam, lParam);
}

static void postQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

static void captureMouse(bool capture) {
    // Held buttons keep reporting, releases outside the client area included.
    if (capture) {
        SetCapture(shell.window);
    } else {
        ReleaseCapture();
    }
}

static void shutDown(int32_t exitCode) {
    // After the close box the window is already gone and both calls fail harmlessly.
    ReleaseDC(shell.window, shell.deviceContext);
    DestroyWindow(shell.window);
    ExitProcess(static_cast<UINT>(exitCode));
}

static constexpr Shell kShell = {
    startUp, present, pauseBetweenFrames, peekMessage, takeMessage, dispatchMessage,
    defaultHandling, postQuit, captureMouse, shutDown, nullptr, nullptr, false,
};

const Shell& win32Shell() { return kShell; }
