#include "platform/win32/dialog_template.h"

size_t putWord(const DialogWords& dialog, size_t at, WORD value) {
    dialog.words[at] = value;
    return at + 1;
}

size_t putDword(const DialogWords& dialog, size_t at, DWORD value) {
    at = putWord(dialog, at, LOWORD(value));
    return putWord(dialog, at, HIWORD(value));
}

size_t putText(const DialogWords& dialog, size_t at, const char* from) {
    const int written = MultiByteToWideChar(CP_ACP, 0, from, -1, reinterpret_cast<wchar_t*>(dialog.words + at),
                                            static_cast<int>(dialog.capacity - at));
    return written > 0 ? at + static_cast<size_t>(written) : putWord(dialog, at, 0);
}

size_t alignToDword(size_t at) { return (at + 1) & ~size_t{1}; }

size_t putItem(const DialogWords& dialog, size_t at, DWORD style, short x, short y, short cx, short cy, WORD id,
               WORD kind, const char* title) {
    at = alignToDword(at);
    at = putDword(dialog, at, style | WS_CHILD | WS_VISIBLE);
    at = putDword(dialog, at, 0);
    at = putWord(dialog, at, static_cast<WORD>(x));
    at = putWord(dialog, at, static_cast<WORD>(y));
    at = putWord(dialog, at, static_cast<WORD>(cx));
    at = putWord(dialog, at, static_cast<WORD>(cy));
    at = putWord(dialog, at, id);
    at = putWord(dialog, at, 0xFFFF);  // a predefined class, by its atom
    at = putWord(dialog, at, kind);
    at = putText(dialog, at, title);
    return putWord(dialog, at, 0);  // no creation data
}

size_t putDialogHeader(const DialogWords& dialog, WORD items, short width, short height, const char* title) {
    size_t at = putDword(dialog, 0, DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    at = putDword(dialog, at, 0);
    at = putWord(dialog, at, items);
    at = putWord(dialog, at, 0);
    at = putWord(dialog, at, 0);
    at = putWord(dialog, at, static_cast<WORD>(width));
    at = putWord(dialog, at, static_cast<WORD>(height));
    at = putWord(dialog, at, 0);  // no menu
    at = putWord(dialog, at, 0);  // the standard dialog class
    at = putText(dialog, at, title);
    at = putWord(dialog, at, 9);  // points
    return putText(dialog, at, "MS Shell Dlg");
}
