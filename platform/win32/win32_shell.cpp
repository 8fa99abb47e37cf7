// The Windows window shell. Start-up, presentation, pause, message retrieval and exit are
// the USER32, GDI32 and KERNEL32 calls themselves; the window procedure is the program's
// own dispatcher, so every message reaches it exactly as Windows delivers it.
//
// Where the window with its frame does not fit the work area one to one, or the display
// is scaled (the program is DPI-aware, so the system does not stretch it), the window is
// made to fit and resizable, the frame is stretched to the largest centred square of the
// client area, and mouse positions are mapped back to frame pixels before dispatch (and
// a left press in a square smaller than the frame tells the core every frame pixel
// under the pressed screen pixel).

#include "platform/win32/win32_shell.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/shell_api.h"
#include "platform/frame_fit.h"
#include "platform/win32/help_dialog.h"

static constexpr char kClassName[] = "Bezier";
static constexpr char kWindowTitle[] = "Bezier surfces  SSE2";
static constexpr char kHelpTitle[] = "Bezier surface: controls";
static constexpr char kRecoveryBoxTitle[] = "Bezier surface: unsaved work";
// WS_POPUP | WS_CAPTION | WS_SYSMENU: the outer size of a captioned window without a
// menu. The window itself is created without WS_POPUP but with a minimise box; both give
// the same frame size.
static constexpr DWORD kSizingStyle = 0x80C80000u;
static constexpr DWORD kWindowStyle = 0x00CA0000u;  // WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
// IDI_APPLICATION and IDC_ARROW, spelled for the A functions whether or not UNICODE is set.
static constexpr WORD kProgramIcon = 1;  // bezier.rc's icon group
static constexpr WORD kArrowCursor = 32512;
// The window that fits: resizable and maximisable too.
static constexpr DWORD kFittingStyle = kWindowStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;
static constexpr int kDefaultDpi = 96;
static constexpr UINT kWmDpiChanged = 0x02E0;

// A frame shown larger than its own pixels goes to the window in bands of rows, scaled
// here first by nearest pixel, so that the picture is exactly the one the mouse mapping
// assumes (the system's stretch picks neighbouring pixels by rules of its own). Smaller,
// the system averages it (the HALFTONE stretch mode), so that one-pixel lines and markers
// stay visible.
static constexpr int kBandRows = 64;
static uint32_t band[kMaxShownSide * kBandRows];

struct Win32Shell {
    HWND window;              // from start-up to exit; gone already after the close box
    HDC deviceContext;        // the window's, kept for the whole run
    BITMAPINFO presentation;  // describes the frame image: 32 bits, rows top-down
    BITMAPINFO bandHeader;    // describes one band of the scaled frame
    MSG message;              // the loop's buffer; the quit message's wParam is the exit code
    FrameFit fit;             // where the frame lies in the client area
    bool halftone;            // the device context stretches by HALFTONE, set for a smaller frame
    int modeBefore;           // its stretch mode before that
    wchar_t title[sizeof kWindowTitle + 8 + kReportTextSize + 4200];
};

static Win32Shell shell;

// Appends ANSI text to a wide buffer as the system's code page reads it.
static size_t appendWide(wchar_t* to, size_t at, size_t capacity, const char* text) {
    const int written = MultiByteToWideChar(CP_ACP, 0, text, -1, to + at, static_cast<int>(capacity - at));
    if (written > 0) return at + static_cast<size_t>(written) - 1;
    to[at] = L'\0';
    return at;
}

// An en dash and `text` after the title so far; returns the new length.
static size_t appendDashed(size_t at, const char* text) {
    const size_t capacity = sizeof shell.title / sizeof shell.title[0];
    at = appendWide(shell.title, at, capacity, " ");
    if (at + 2 < capacity) {
        shell.title[at++] = L'\x2013';  // an en dash
        shell.title[at] = L'\0';
    }
    at = appendWide(shell.title, at, capacity, " ");
    return appendWide(shell.title, at, capacity, text);
}

// `start` (a "! " before a failure, or nothing), the program's title, an en dash and `text`.
static void composeTitle(const char* start, const char* text) {
    const size_t capacity = sizeof shell.title / sizeof shell.title[0];
    const size_t at = appendWide(shell.title, 0, capacity, start);
    appendDashed(appendWide(shell.title, at, capacity, kWindowTitle), text);
}

// The title the window is created with: the program's own for the built-in net as it
// started (so the designed calls stay as they are), else with the net's file after it,
// and where the files go when the command line said.
static void showNetTitle() {
    const char* net = netTitleShown();
    const char* place = outputPlace();
    if (net[0] == '\0' && place[0] == '\0') {
        SetWindowTextA(shell.window, kWindowTitle);
        return;
    }
    size_t at = appendWide(shell.title, 0, sizeof shell.title / sizeof shell.title[0], kWindowTitle);
    if (net[0] != '\0') at = appendDashed(at, net);
    if (place[0] != '\0') {
        at = appendDashed(at, "files in ");
        appendWide(shell.title, at, sizeof shell.title / sizeof shell.title[0], place);
    }
    SetWindowTextW(shell.window, shell.title);
}

// The fixed-size window: the frame one to one at the client area's corner.
static bool atCornerOneToOne(const FrameFit& fit) { return fit.left == 0 && fit.top == 0 && oneToOne(fit); }

static int screenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultDpi;
}

// The outer window: the fixed-size one where the frame fits the work area one to one on an
// unscaled display; otherwise the largest square client area the work area holds, at most
// the frame's size at the display's scale, at the work area's corner.
struct WindowPlace {
    DWORD style;
    int x, y, width, height;
};

static WindowPlace placeWindow(const RECT& fixedOuter) {
    RECT work = {0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int fixedWidth = fixedOuter.right - fixedOuter.left;
    const int fixedHeight = fixedOuter.bottom - fixedOuter.top;
    const int dpi = screenDpi();
    if (dpi == kDefaultDpi && fixedWidth <= workWidth && fixedHeight <= workHeight) {
        return WindowPlace{kWindowStyle, 0, 0, fixedWidth, fixedHeight};
    }
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRect(&frame, kFittingStyle, FALSE);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    const int side = fittingClientSide(MulDiv(kImageSize, dpi, kDefaultDpi), workWidth, workHeight, frameWidth,
                                       frameHeight);
    return WindowPlace{kFittingStyle, work.left, work.top, side + frameWidth, side + frameHeight};
}

// The failure flashes the taskbar button until the window has the focus.
static void showReportInTitle(const char* text, bool failed) {
    composeTitle(failed ? "! " : "", text);
    SetWindowTextW(shell.window, shell.title);
    if (failed) {
        FLASHWINFO flash{sizeof(FLASHWINFO), shell.window, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    }
}

static uint32_t milliseconds() { return GetTickCount(); }

static constexpr TitleWindow kTitleWindow = {
    .showReport = showReportInTitle,
    .showNet = showNetTitle,
    .milliseconds = milliseconds,
};

static void startUp() {
    useTitleWindow(&kTitleWindow);
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const HICON icon = LoadIconA(module, MAKEINTRESOURCEA(kProgramIcon));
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
    // handles none of their kinds and passes them on to DefWindowProcA (through the
    // shell's default handling, which follows the client area's size).
    const WindowPlace place = placeWindow(outer);
    shell.window = CreateWindowExA(0, kClassName, kWindowTitle, place.style, place.x, place.y, place.width,
                                   place.height, nullptr, nullptr, nullptr, nullptr);
    RECT client = {0, 0, kImageSize, kImageSize};
    GetClientRect(shell.window, &client);
    shell.fit = fitFrame(client.right - client.left, client.bottom - client.top);
    shell.deviceContext = GetDC(shell.window);
    ShowWindow(shell.window, SW_SHOW);
    if (netTitleText()[0] != '\0' || outputPlace()[0] != '\0') showNetTitle();  // a file, a place
}

// Smaller than the frame: the system's averaging stretch, whose documentation asks for
// the brush origin to be set after the mode. Otherwise the mode the context had.
static void useHalftone(bool wanted) {
    if (wanted == shell.halftone) return;
    if (wanted) {
        shell.modeBefore = SetStretchBltMode(shell.deviceContext, HALFTONE);
        SetBrushOrgEx(shell.deviceContext, 0, 0, nullptr);
    } else {
        SetStretchBltMode(shell.deviceContext, shell.modeBefore);
    }
    shell.halftone = wanted;
}

static void present(const FrameImage& image) {
    const FrameFit& fit = shell.fit;
    useHalftone(fit.size < kImageSize);
    if (atCornerOneToOne(fit)) {
        StretchDIBits(shell.deviceContext, 0, 0, kImageSize, kImageSize, 0, 0, kImageSize, kImageSize,
                      image.pixels, &shell.presentation, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    if (fit.size < kImageSize) {
        StretchDIBits(shell.deviceContext, fit.left, fit.top, fit.size, fit.size, 0, 0, kImageSize, kImageSize,
                      image.pixels, &shell.presentation, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    BITMAPINFOHEADER& header = shell.bandHeader.bmiHeader;
    header = shell.presentation.bmiHeader;
    header.biWidth = fit.size;
    for (int first = 0; first < fit.size; first += kBandRows) {
        const int rows = fit.size - first < kBandRows ? fit.size - first : kBandRows;
        for (int row = 0; row < rows; ++row) scaleFrameRow(image, fit.size, first + row, band + row * fit.size);
        header.biHeight = -rows;
        StretchDIBits(shell.deviceContext, fit.left, fit.top + first, fit.size, rows, 0, 0, fit.size, rows, band,
                      &shell.bandHeader, DIB_RGB_COLORS, SRCCOPY);
    }
}

// After a report's few seconds, and whenever the net's state changes, the title says
// what it is. Nothing is called while neither happens.
static void pauseBetweenFrames() {
    Sleep(3);
    followTitle();
}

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

static bool carriesPosition(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL;
}

static void dispatchMessage(const ShellMessage&) {
    // The loop dispatches the message it has just taken, so the full MSG record, with
    // the time and cursor fields that TranslateMessage reads, is still in the buffer.
    // A position in a scaled window becomes the frame pixel shown there.
    MSG& taken = shell.message;
    // The wheel's position is on the screen; the dispatcher takes client positions only.
    if (taken.message == WM_MOUSEWHEEL) {
        POINT point = {positionX(taken.lParam), positionY(taken.lParam)};
        ScreenToClient(shell.window, &point);
        taken.lParam = packPosition(point.x, point.y);
    }
    if (carriesPosition(taken.message) && !atCornerOneToOne(shell.fit)) {
        const FrameFit& fit = shell.fit;
        if (taken.message == WM_LBUTTONDOWN && fit.size < kImageSize) {
            // Smaller than the frame, a press picks from every frame pixel under the screen pixel.
            const PixelFootprint f = frameFootprint(positionX(taken.lParam), positionY(taken.lParam), fit);
            setPressFootprint(f.left, f.top, f.right, f.bottom);
        }
        taken.lParam = packPosition(frameCoordinateForMessage(positionX(taken.lParam), fit.left, fit.size),
                                    frameCoordinateForMessage(positionY(taken.lParam), fit.top, fit.size));
    }
    TranslateMessage(&shell.message);
    DispatchMessageA(&shell.message);
}

// The frame follows the client area's size; a resize has the whole client area erased,
// black while the frame is scaled, and the next frame's copy fills the square.
static void followClientSize(HWND window, WParam kind, LParam size) {
    if (kind == SIZE_MINIMIZED) return;
    shell.fit = fitFrame(positionX(size) & 0xFFFF, positionY(size) & 0xFFFF);
    if (!atCornerOneToOne(shell.fit)) InvalidateRect(window, nullptr, TRUE);
}

static EventResult defaultHandling(WindowHandle window, uint32_t message, WParam wParam,
                                   LParam lParam) {
    const HWND handle = static_cast<HWND>(window);
    if (message == WM_SIZE) followClientSize(handle, wParam, lParam);
    if (message == WM_ERASEBKGND && !atCornerOneToOne(shell.fit)) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(handle, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    // The session ends (a logout, a shutdown): the system ends the process once this
    // returns, so the unsaved work is kept now, and the process ends itself.
    if (message == WM_ENDSESSION && wParam) {
        ExitProcess(keepUnsavedNet() ? 0 : 1);
    }
    if (message == kWmDpiChanged) {
        // Moved to a display of another scale: the size the system suggests for it.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

static void postQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

// A program started from the desktop has no stderr: what became of the unsaved work is
// shown in a box, before the window goes.
static bool hasStandardError() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

static bool keepUnsavedWork() {
    const bool kept = keepUnsavedNet();
    if (recoveryReport()[0] != '\0' && !hasStandardError()) {
        MessageBoxA(IsWindow(shell.window) ? shell.window : nullptr, recoveryReport(), kRecoveryBoxTitle,
                    MB_OK | (kept ? MB_ICONINFORMATION : MB_ICONWARNING));
    }
    return kept;
}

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


// F1 or H: the controls and where the files go, in a box that holds the loop until closed.
static void showHelp() { showHelpDialog(shell.window, kHelpTitle); }

// The state of the key as of the message being handled: the top bit of GetKeyState.
static bool keyHeld(uint32_t virtualKey) { return GetKeyState(static_cast<int>(virtualKey)) < 0; }

static constexpr Shell kShell = {
    .startUp = startUp,
    .present = present,
    .pause = pauseBetweenFrames,
    .peekMessage = peekMessage,
    .takeMessage = takeMessage,
    .dispatchMessage = dispatchMessage,
    .defaultHandling = defaultHandling,
    .postQuit = postQuit,
    .captureMouse = captureMouse,
    .shutDown = shutDown,
    .reportOutput = reportOutputInTitle,
    .showHelp = showHelp,
    .skipUnchangedFrames = false,
    .keyHeld = keyHeld,
    .reportNotice = reportNoticeInTitle,
    .keepUnsavedWork = keepUnsavedWork,
};

const Shell& win32Shell() { return kShell; }
