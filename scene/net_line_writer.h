#pragma once
// Writing a net file's text, for every format (scene/net_formats.h): into the caller's
// buffer, only as far as it has room.

#include <cstddef>
#include <cstdint>

#include "scene/control_net.h"

struct NetTextWriter {
    char* text;
    size_t capacity;
    size_t size;  // written so far
};

// Appends `length` bytes; false, with nothing appended, when they do not fit.
bool appendNetText(NetTextWriter* out, const char* from, size_t length);

// A line of one whole number, "32\n".
bool appendNetNumberLine(NetTextWriter* out, int32_t number);

// A point's x, y and z, each in its shortest form that reads back to the same float,
// `separator` between them, then the line end.
bool appendNetPoint(NetTextWriter* out, const ControlPoint& point, const char* separator);
