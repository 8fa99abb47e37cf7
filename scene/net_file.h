#pragma once
// The control net file: the plain text Bézier patch format of the classic teapot data
// sets. The first line is the number of patches; each patch is a line with its two
// degrees, "3 3", followed by its 16 control points, one "x y z" line each, in model
// space: row 0 first, and columns 0..3 within each row, so the point index k = 4 * row +
// column runs in file order and u (the column) runs fastest.
//
//   1
//   3 3
//   -80 0 30
//   -80 -44.8 30
//   ...
//
// Reading accepts blank lines anywhere, CR LF line ends and any run of spaces or tabs
// between values; each value must be a finite number that fits a float. Writing gives each
// float its shortest decimal form that reads back to the same bits.

#include <cstddef>
#include <cstdint>

#include "scene/control_net.h"

// The teapot sets hold 32 patches; this leaves room for much larger sets while the
// storage stays static (a NetFile is 192 KiB).
constexpr int32_t kMaxNetPatches = 1024;

struct NetPatch {
    ControlPoint points[kPointCount];  // model space, k = 4 * row + column
};

struct NetFile {
    int32_t patchCount;  // 0 .. kMaxNetPatches
    NetPatch patches[kMaxNetPatches];
};

// Room for the longest text formatNetFile writes: the count line, then per patch the
// degree line and 16 lines of three values of at most 15 characters each.
constexpr size_t kMaxNetFileText = 16 + static_cast<size_t>(kMaxNetPatches) * (4 + 16 * 48);

// Reads the net file at `path`, every patch of it. False when it cannot be read or is not
// a valid net file; `problem` (capacity bytes) then holds "PATH:LINE: what is wrong", or
// "PATH: what is wrong" when no one line is to blame, and `file` may be partly written.
bool readNetFile(const char* path, NetFile* file, char* problem, size_t capacity);

// Writes `file` as text into `text` and returns its size; `capacity` must be at least
// kMaxNetFileText for any file, and no more than it leaves room for is written (0 when
// the text does not fit).
size_t formatNetFile(const NetFile& file, char* text, size_t capacity);
