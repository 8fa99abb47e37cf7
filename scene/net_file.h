#pragma once
// The control net file, in the two plain text formats of the classic teapot data sets.
//
// The patch format: the first line is the number of patches; each patch is a line with
// its two degrees, "3 3", followed by its 16 control points, one "x y z" line each, in
// model space: row 0 first, and columns 0..3 within each row, so the point index k =
// 4 * row + column runs in file order and u (the column) runs fastest.
//
//   1
//   3 3
//   -80 0 30
//   -80 -44.8 30
//   ...
//
// The index format: the first line is the number of patches; then one line per patch of
// its 16 vertex numbers, comma-separated, in the same order as the patch format's points;
// then a line with the number of vertices; then one "x, y, z" line per vertex. The
// numbers count from 0 when the smallest in the table is 0, and from 1 otherwise (the
// classic files count from 1); a number beyond the table is an error. Unused vertices
// are allowed and kept.
//
//   2
//   1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16
//   4, 17, 18, 19, 8, 20, 21, 22, 12, 23, 24, 25, 16, 26, 27, 28
//   28
//   1.4, 0, 2.4
//   ...
//
// The line after the count tells the format: two whole numbers mean the patch format,
// sixteen comma-separated ones the index format. Reading accepts blank lines anywhere,
// CR LF line ends and any run of spaces or tabs between values (and around the commas);
// each coordinate must be a finite number that fits a float. Only a regular file is read:
// a directory, FIFO or device is refused at once. Writing gives each float its shortest
// decimal form that reads back to the same bits, and writes the format the file has.
// Each format's reader and writer is in a file of its own, behind the table of
// scene/net_formats.h.

#include <cstddef>
#include <cstdint>

#include "scene/control_net.h"

// The teapot sets hold 32 patches; this leaves room for much larger sets while the
// storage stays static.
constexpr int32_t kMaxNetPatches = 1024;
// An index-format table may hold as many vertices as the patches could use.
constexpr int32_t kMaxNetVertices = kMaxNetPatches * kPointCount;

struct NetPatch {
    ControlPoint points[kPointCount];  // model space, k = 4 * row + column
};

enum class NetFormat : uint8_t {
    Patches,  // 16 points written out per patch
    Indexed,  // a patch table of vertex numbers and a vertex table
    FreeForm,  // Wavefront OBJ's free-form Bezier surfaces over its vertex table (net_format_obj.h)
};

// Whether the file's points live in a vertex table that its patches number.
inline bool hasVertexTable(NetFormat format) { return format != NetFormat::Patches; }

struct NetFile {
    int32_t patchCount;  // 0 .. kMaxNetPatches
    NetPatch patches[kMaxNetPatches];  // every patch's points, in either format
    NetFormat format;
    // The vertex table and the patches' numbers as the file has them; valid when the format
    // has a vertex table (index, free-form). The
    // writer writes these (not `patches`) for that format.
    int32_t numberBase;   // 0 or 1: the number the file gives the first vertex
    int32_t vertexCount;  // 0 .. kMaxNetVertices
    int32_t patchVertices[kMaxNetPatches][kPointCount];  // 0-based vertex numbers
    ControlPoint vertices[kMaxNetVertices];
};

// Room for the longest text formatNetFile writes, in any format: per patch a degree line
// and 16 lines of three values of at most 15 characters each; or per patch a line of 16
// numbers of at most 5 digits (free-form OBJ: its five statements around them, 160 in
// all) and per vertex a line of three values.
constexpr size_t kMaxNetFileText =
    64 + static_cast<size_t>(kMaxNetPatches) * 160 + static_cast<size_t>(kMaxNetVertices) * 52;
static_assert(kMaxNetFileText >= 16 + static_cast<size_t>(kMaxNetPatches) * (4 + 16 * 48));

// Reads the net file at `path`, every patch of it. False when it cannot be read or is not
// a valid net file; `problem` (capacity bytes) then holds "PATH:LINE: what is wrong", or
// "PATH: what is wrong" when no one line is to blame, and `file` may be partly written.
// `unreadable`, when given, tells a file that could not be opened or read (the system's
// error) from one whose contents are wrong.
bool readNetFile(const char* path, NetFile* file, char* problem, size_t capacity, bool* unreadable = nullptr);

// Writes `file` as text into `text` and returns its size; `capacity` must be at least
// kMaxNetFileText for any file, and no more than it leaves room for is written (0 when
// the text does not fit).
size_t formatNetFile(const NetFile& file, char* text, size_t capacity);

// Sets `patches` from the index format's tables (after they were changed).
void resolveNetPatches(NetFile* file);
