#pragma once
// A dialog box's template, built in memory: DLGTEMPLATE, its menu, class, title and font,
// then each item's DLGITEMTEMPLATE on a DWORD boundary, all strings UTF-16. Each call
// writes at word `at` of `words` (`capacity` words) and returns where the next one goes.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>

struct DialogWords {
    WORD* words;
    size_t capacity;
};

size_t putWord(const DialogWords& dialog, size_t at, WORD value);
size_t putDword(const DialogWords& dialog, size_t at, DWORD value);
size_t putText(const DialogWords& dialog, size_t at, const char* from);
size_t alignToDword(size_t at);
// The template's head: a modal box centred on its owner, with a caption and a close box,
// `items` items, its size in dialog units, its title, in the 9-point "MS Shell Dlg".
size_t putDialogHeader(const DialogWords& dialog, WORD items, short width, short height, const char* title);
// An item of a predefined class (`kind`: 0x0080 button, 0x0081 edit, 0x0082 static),
// visible child, with its title.
size_t putItem(const DialogWords& dialog, size_t at, DWORD style, short x, short y, short cx, short cy, WORD id,
               WORD kind, const char* title);
