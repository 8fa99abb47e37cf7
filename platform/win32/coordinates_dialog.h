#pragma once
// Enter: a modal dialog box with three edit fields for a point's coordinates (or an
// offset), started with the question's values. OK (or Return) hands the three fields'
// text to takeTypedCoordinates, which places the points or says why not; Cancel or Esc
// closes it with nothing placed.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "app/shell_api.h"

void askCoordinatesInDialog(HWND owner, const CoordinateQuestion& question);
