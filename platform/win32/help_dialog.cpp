#include "platform/win32/help_dialog.h"

#include <cstring>

#include "app/commands.h"
#include "app/output_place.h"

namespace {

// The text: the controls' lines, a blank one and where the files go, with CR LF ends.
char text[4096 + 4200];
char place[4200];
// The dialog's template, built in memory: DLGTEMPLATE, its menu, class, title and font,
// then each item's DLGITEMTEMPLATE on a DWORD boundary, all strings UTF-16.
alignas(4) WORD dialog[2048 + sizeof text];
constexpr int kMargin = 7;  // dialog units, until the box is laid out around its text
constexpr WORD kTextId = 100;
constexpr int kButtonWidth = 50, kButtonHeight = 14;

size_t put(size_t at, WORD value) {
    dialog[at] = value;
    return at + 1;
}

size_t putDword(size_t at, DWORD value) {
    at = put(at, LOWORD(value));
    return put(at, HIWORD(value));
}

size_t putText(size_t at, const char* from) {
    const int written = MultiByteToWideChar(CP_ACP, 0, from, -1, reinterpret_cast<wchar_t*>(dialog + at),
                                            static_cast<int>(sizeof dialog / sizeof dialog[0] - at));
    return written > 0 ? at + static_cast<size_t>(written) : put(at, 0);
}

size_t alignToDword(size_t at) { return (at + 1) & ~size_t{1}; }

size_t putItem(size_t at, DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const char* title) {
    at = alignToDword(at);
    at = putDword(at, style | WS_CHILD | WS_VISIBLE);
    at = putDword(at, 0);
    at = put(at, static_cast<WORD>(x));
    at = put(at, static_cast<WORD>(y));
    at = put(at, static_cast<WORD>(cx));
    at = put(at, static_cast<WORD>(cy));
    at = put(at, id);
    at = put(at, 0xFFFF);  // a predefined class, by its atom
    at = put(at, kind);
    at = putText(at, title);
    return put(at, 0);  // no creation data
}

// The controls with CR LF line ends, as an edit or static control wants them.
// Returns the number of lines, and the longest line's characters in `columns`.
int composeText(int* columns) {
    describeOutputPlace(place, sizeof place);
    size_t at = 0;
    auto append = [&](const char* from) {
        for (const char* c = from; *c != '\0' && at + 2 < sizeof text; ++c) {
            if (*c == '\n') text[at++] = '\r';
            text[at++] = *c;
        }
        text[at] = '\0';
    };
    append(controlsText());
    append("\n");
    append(place);
    int lines = 0, column = 0;
    *columns = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            ++lines;
            column = 0;
        } else if (*c != '\r' && ++column > *columns) {
            *columns = column;
        }
    }
    return lines + (column > 0 ? 1 : 0);
}

// The text's control takes a fixed-pitch font of the system's choosing (a typeface named
// in the template may be missing), and the box is laid out around the text as that font
// sets it.
HFONT fixedFont;

void layOut(HWND dialogWindow) {
    HWND label = GetDlgItem(dialogWindow, kTextId);
    HWND button = GetDlgItem(dialogWindow, IDOK);
    HDC dc = GetDC(dialogWindow);
    fixedFont = CreateFontA(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            FIXED_PITCH | FF_MODERN, nullptr);
    HGDIOBJ previous = SelectObject(dc, fixedFont);
    RECT textArea{0, 0, 0, 0};
    DrawTextA(dc, text, -1, &textArea, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(dialogWindow, dc);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont), FALSE);

    RECT buttonArea{};
    GetWindowRect(button, &buttonArea);
    const int margin = 12;
    const int buttonWidth = buttonArea.right - buttonArea.left, buttonHeight = buttonArea.bottom - buttonArea.top;
    const int clientWidth = textArea.right + 2 * margin;
    const int clientHeight = textArea.bottom + buttonHeight + 3 * margin;
    SetWindowPos(label, nullptr, margin, margin, textArea.right, textArea.bottom, SWP_NOZORDER);
    SetWindowPos(button, nullptr, clientWidth - margin - buttonWidth, clientHeight - margin - buttonHeight, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE);
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(dialogWindow, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialogWindow, GWL_EXSTYLE)));
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    RECT ownerArea{};
    HWND owner = GetWindow(dialogWindow, GW_OWNER);
    if (!owner || !GetWindowRect(owner, &ownerArea)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &ownerArea, 0);
    SetWindowPos(dialogWindow, nullptr, (ownerArea.left + ownerArea.right - width) / 2,
                 (ownerArea.top + ownerArea.bottom - height) / 2, width, height, SWP_NOZORDER);
}

INT_PTR CALLBACK helpProcedure(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: layOut(dialogWindow); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
            EndDialog(dialogWindow, IDOK);
            return TRUE;
        case WM_DESTROY:
            if (fixedFont) DeleteObject(fixedFont);
            fixedFont = nullptr;
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

void showHelpDialog(HWND owner, const char* title) {
    int columns = 0;
    const int lines = composeText(&columns);
    // A character of a fixed-width font is 4 dialog units wide and 8 high; a long place
    // wraps within the widest control line.
    const int shownColumns = columns < 80 ? 80 : (columns > 100 ? 100 : columns);
    const short textWidth = static_cast<short>((shownColumns + 2) * 4);
    const short textHeight = static_cast<short>((lines + (columns > shownColumns ? 2 : 0)) * 8);
    const short width = textWidth + 2 * kMargin;
    const short height = textHeight + kButtonHeight + 3 * kMargin;
    size_t at = putDword(0, DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    at = putDword(at, 0);
    at = put(at, 2);  // two items
    at = put(at, 0);
    at = put(at, 0);
    at = put(at, static_cast<WORD>(width));
    at = put(at, static_cast<WORD>(height));
    at = put(at, 0);  // no menu
    at = put(at, 0);  // the standard dialog class
    at = putText(at, title);
    at = put(at, 9);  // points
    at = putText(at, "MS Shell Dlg");
    at = putItem(at, SS_LEFT | SS_NOPREFIX, kMargin, kMargin, textWidth, textHeight, kTextId, 0x0082, text);
    putItem(at, BS_DEFPUSHBUTTON | WS_TABSTOP, static_cast<short>(width - kMargin - kButtonWidth),
            static_cast<short>(height - kMargin - kButtonHeight), kButtonWidth, kButtonHeight, IDOK, 0x0080, "OK");
    DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(dialog), owner, helpProcedure, 0);
}
