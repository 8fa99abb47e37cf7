#include "platform/win32/coordinates_dialog.h"

#include <cstdio>

#include "platform/win32/dialog_template.h"

namespace {

alignas(4) WORD dialog[1024];
constexpr DialogWords kDialog = {dialog, sizeof dialog / sizeof dialog[0]};
constexpr WORD kFirstFieldId = 200;  // x, then y and z
constexpr short kMargin = 7, kLabelWidth = 20, kFieldWidth = 110, kRowHeight = 14, kButtonWidth = 50;

const CoordinateQuestion* asked = nullptr;
char answers[3][128];

INT_PTR CALLBACK coordinatesProcedure(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            for (int i = 0; i < 3; ++i) SetDlgItemTextA(dialogWindow, kFirstFieldId + i, asked->values[i]);
            SendDlgItemMessageA(dialogWindow, kFirstFieldId, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(dialogWindow, kFirstFieldId));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                for (int i = 0; i < 3; ++i) GetDlgItemTextA(dialogWindow, kFirstFieldId + i, answers[i], sizeof answers[i]);
                EndDialog(dialogWindow, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialogWindow, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

void askCoordinatesInDialog(HWND owner, const CoordinateQuestion& question) {
    const short width = kMargin * 3 + kLabelWidth + kFieldWidth;
    const short buttonsTop = kMargin + 3 * (kRowHeight + 4) + 4;
    const short height = buttonsTop + kRowHeight + kMargin;
    // Three labels, three fields, two buttons.
    size_t at = putDialogHeader(kDialog, 8, width, height,
                                question.offset ? "Move the chosen points by" : "Place the point at");
    const char* const names[2][3] = {{"x", "y", "z"}, {"dx", "dy", "dz"}};
    for (int i = 0; i < 3; ++i) {
        const short top = static_cast<short>(kMargin + i * (kRowHeight + 4));
        at = putItem(kDialog, at, SS_RIGHT, kMargin, static_cast<short>(top + 2), kLabelWidth, kRowHeight - 4,
                     static_cast<WORD>(-1), 0x0082, names[question.offset ? 1 : 0][i]);
        at = putItem(kDialog, at, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kMargin * 2 + kLabelWidth, top, kFieldWidth,
                     kRowHeight - 2, static_cast<WORD>(kFirstFieldId + i), 0x0081, "");
    }
    at = putItem(kDialog, at, BS_DEFPUSHBUTTON | WS_TABSTOP, static_cast<short>(width - 2 * (kMargin + kButtonWidth)),
                 buttonsTop, kButtonWidth, kRowHeight, IDOK, 0x0080, "OK");
    putItem(kDialog, at, BS_PUSHBUTTON | WS_TABSTOP, static_cast<short>(width - kMargin - kButtonWidth), buttonsTop,
            kButtonWidth, kRowHeight, IDCANCEL, 0x0080, "Cancel");
    asked = &question;
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(dialog), owner, coordinatesProcedure, 0);
    asked = nullptr;
    if (result == IDOK) takeTypedCoordinates(answers[0], answers[1], answers[2]);
}
