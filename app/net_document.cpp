#include "app/net_document.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_store.h"
#include "scene/control_net.h"
#include "scene/net_file.h"

#if !defined(_WIN32)
#include <climits>
#endif

namespace {

struct NetDocument {
    bool opened;               // a file was opened; otherwise S saves kDefaultNetFileName
    int32_t patch;             // the opened patch, 0-based
    char givenPath[512];       // as the user gave it, for the reports
    char fullPath[4096];       // absolute, so that a later change of directory saves here
    NetFile file;              // every patch as read; the opened one is replaced on save
};

NetDocument document;
NetFile reading;   // a file being opened, so that a failed open changes nothing
char text[kMaxNetFileText];

// The absolute form of a path that names an existing file. Links are resolved, so a
// save through a link replaces the file it points to and keeps the link.
bool fullPathOf(const char* path, char* full, size_t capacity) {
#if defined(_WIN32)
    return _fullpath(full, path, capacity) != nullptr;
#else
    static char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr) return false;
    if (std::strlen(resolved) >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(full, resolved);
    return true;
#endif
}

}  // namespace

bool openNetDocument(const char* path, int32_t patchNumber, NetProblem* problem) {
    if (!readNetFile(path, &reading, problem->text, sizeof problem->text)) return false;
    if (patchNumber < 1 || patchNumber > reading.patchCount) {
        std::snprintf(problem->text, sizeof problem->text, "%s: there is no patch %d: the file has %d",
                      path, patchNumber, reading.patchCount);
        return false;
    }
    static char full[sizeof document.fullPath];
    if (!fullPathOf(path, full, sizeof full)) {
        std::snprintf(problem->text, sizeof problem->text, "%s: cannot find its full path: %s",
                      path, std::strerror(errno));
        return false;
    }
    document.opened = true;
    document.patch = patchNumber - 1;
    std::snprintf(document.givenPath, sizeof document.givenPath, "%s", path);
    std::memcpy(document.fullPath, full, sizeof full);
    document.file = reading;
    for (int32_t k = 0; k < kPointCount; ++k) {
        controlNet.model[k] = reading.patches[document.patch].points[k];
    }
    return true;
}

bool saveNetDocument(OutputReport* report) {
    *report = OutputReport{};
    const char* path = kDefaultNetFileName;
    NetFile* saved = &reading;
    if (document.opened) {
        path = document.fullPath;
        saved = &document.file;
        std::snprintf(report->file, sizeof report->file, "%s", document.givenPath);
    } else {
        reading.patchCount = 1;
        std::snprintf(report->file, sizeof report->file, "%s", kDefaultNetFileName);
    }
    const int32_t patch = document.opened ? document.patch : 0;
    for (int32_t k = 0; k < kPointCount; ++k) saved->patches[patch].points[k] = controlNet.model[k];

    const size_t size = formatNetFile(*saved, text, sizeof text);
    FileFailure failure{};
    report->written = replaceFile(path, text, size, &failure);
    if (!report->written) std::snprintf(report->reason, sizeof report->reason, "%s", failure.reason);
    return report->written;
}

void resetNetDocument() {
    document.opened = false;
}
