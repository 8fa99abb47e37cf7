// Which CAD format a path names, for every build of bezier-export (with or without the
// kernel).

#include <cstring>

#include "tools/bezier-export/cad_exchange.h"

namespace {

bool endsWith(const char* text, const char* ending) {
    const size_t length = std::strlen(text), tail = std::strlen(ending);
    if (length <= tail) return false;
    for (size_t i = 0; i < tail; ++i) {
        const char c = text[length - tail + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[i]) return false;
    }
    return true;
}

}  // namespace

bool cadFormatOf(const char* path, CadFormat* format) {
    if (endsWith(path, ".step") || endsWith(path, ".stp")) {
        *format = CadFormat::Step;
        return true;
    }
    if (endsWith(path, ".iges") || endsWith(path, ".igs")) {
        *format = CadFormat::Iges;
        return true;
    }
    return false;
}
