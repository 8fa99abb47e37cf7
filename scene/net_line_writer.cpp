#include "scene/net_line_writer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// One value in its shortest form that reads back to the same float.
char* formatValue(char* at, char* end, float value) {
    return std::to_chars(at, end, value).ptr;
}

}  // namespace

bool appendNetText(NetTextWriter* out, const char* from, size_t length) {
    if (out->size + length > out->capacity) return false;
    std::memcpy(out->text + out->size, from, length);
    out->size += length;
    return true;
}

bool appendNetNumberLine(NetTextWriter* out, int32_t number) {
    char line[16];
    const int written = std::snprintf(line, sizeof line, "%d\n", number);
    return appendNetText(out, line, static_cast<size_t>(written));
}

bool appendNetPoint(NetTextWriter* out, const ControlPoint& point, const char* separator) {
    // Written into a line buffer first, so that the caller's text is filled only as far
    // as it has room.
    char line[160];
    char* at = line;
    char* const end = line + sizeof line;
    const size_t gap = std::strlen(separator);
    at = formatValue(at, end, point.x);
    std::memcpy(at, separator, gap);
    at = formatValue(at + gap, end, point.y);
    std::memcpy(at, separator, gap);
    at = formatValue(at + gap, end, point.z);
    *at++ = '\n';
    return appendNetText(out, line, static_cast<size_t>(at - line));
}
