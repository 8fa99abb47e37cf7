#include "scene/net_file.h"

#include <cstdio>

#include "files/read_file.h"
#include "scene/net_formats.h"
#include "scene/net_line_reader.h"

namespace {

// Opens `path` for reading only if it is a regular file; `unreadable` when the system
// refused it.
bool openNetFile(const char* path, ReadableFile* source, char* problem, size_t capacity, bool* unreadable) {
    ReadFailure failure{};
    if (openRegularFile(path, source, &failure)) return true;
    *unreadable = failure.refusal != ReadRefusal::NotRegular;
    if (failure.refusal == ReadRefusal::NotRegular) {
        std::snprintf(problem, capacity, "%s: is %s, not a net file", path, failure.reason);
    } else {
        std::snprintf(problem, capacity, "%s: cannot be %s: %s", path,
                      failure.refusal == ReadRefusal::CannotRead ? "read" : "opened", failure.reason);
    }
    return false;
}

}  // namespace

bool readNetFile(const char* path, NetFile* file, char* problem, size_t capacity, bool* unreadable) {
    bool systemRefused = false;
    if (unreadable) *unreadable = false;
    ReadableFile source{};
    if (!openNetFile(path, &source, problem, capacity, &systemRefused)) {
        if (unreadable) *unreadable = systemRefused;
        return false;
    }
    file->patchCount = 0;
    file->format = NetFormat::Patches;
    file->numberBase = 0;
    file->vertexCount = 0;
    const bool read = readNetFormats(source, path, file, problem, capacity);
    closeReadableFile(source);
    if (!read && unreadable) *unreadable = netLinesUnreadable();
    return read;
}

void resolveNetPatches(NetFile* file) {
    for (int32_t p = 0; p < file->patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            file->patches[p].points[k] = file->vertices[file->patchVertices[p][k]];
        }
    }
}

size_t formatNetFile(const NetFile& file, char* text, size_t capacity) {
    NetTextWriter out{text, capacity, 0};
    const int32_t patchCount = file.patchCount < kMaxNetPatches ? file.patchCount : kMaxNetPatches;
    // The teapot formats begin with the number of patches; free-form OBJ has no such line.
    if (file.format != NetFormat::FreeForm && !appendNetNumberLine(&out, patchCount)) return 0;
    if (!netFormatRow(file.format).write(file, patchCount, &out)) return 0;
    return out.size;
}
