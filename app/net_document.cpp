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

// The net as the file holds it, to tell unsaved changes by, and what the title says.
struct SavedState {
    bool savedToDefault;                // S wrote kDefaultNetFileName (no file was opened)
    bool changed;                       // the model net differs from `points`
    bool pointsTaken;                   // false: the program has not yet taken `points`
    ControlPoint points[kPointCount];   // as last read or saved; the built-in net before
    char title[sizeof NetDocument::givenPath + 2];
};

NetDocument document;
SavedState saved;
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

// The name without its directories (either separator, for the Windows program).
const char* baseName(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    return name;
}

void updateTitle() {
    const char* name = document.opened ? baseName(document.givenPath) : kDefaultNetFileName;
    if (!document.opened && !saved.savedToDefault && !saved.changed) name = "";
    std::snprintf(saved.title, sizeof saved.title, "%s%s", saved.changed && name[0] ? "*" : "", name);
}

// The model net is what the file holds now.
void takeSavedState() {
    std::memcpy(saved.points, controlNet.model, sizeof saved.points);
    saved.pointsTaken = true;
    saved.changed = false;
    updateTitle();
}

// The text of the document as it stands: the opened file with the opened patch replaced,
// or the net alone.
size_t formatDocument() {
    NetFile* written = &reading;
    int32_t patch = 0;
    if (document.opened) {
        written = &document.file;
        patch = document.patch;
    } else {
        reading.patchCount = 1;
    }
    for (int32_t k = 0; k < kPointCount; ++k) written->patches[patch].points[k] = controlNet.model[k];
    return formatNetFile(*written, text, sizeof text);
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
    saved.savedToDefault = false;
    takeSavedState();
    return true;
}

bool saveNetDocument(OutputReport* report) {
    *report = OutputReport{};
    const char* path = document.opened ? document.fullPath : kDefaultNetFileName;
    std::snprintf(report->file, sizeof report->file, "%s",
                  document.opened ? document.givenPath : kDefaultNetFileName);
    const size_t size = formatDocument();
    FileFailure failure{};
    report->written = replaceFile(path, text, size, &failure);
    if (!report->written) {
        std::snprintf(report->reason, sizeof report->reason, "%s", failure.reason);
        return false;
    }
    if (!document.opened) saved.savedToDefault = true;
    takeSavedState();
    return true;
}

void noteNetChanged() {
    if (!saved.pointsTaken) {  // the program started with the built-in net
        std::memcpy(saved.points, startingModelPoints(), sizeof saved.points);
        saved.pointsTaken = true;
    }
    saved.changed = std::memcmp(controlNet.model, saved.points, sizeof saved.points) != 0;
    updateTitle();
}

bool netHasUnsavedChanges() { return saved.changed; }

const char* netTitleText() { return saved.title; }

const char* netDocumentText(size_t* size) {
    *size = formatDocument();
    return *size > 0 ? text : nullptr;
}

int32_t openedPatchNumber() { return document.opened ? document.patch + 1 : 0; }

void resetNetDocument() {
    document.opened = false;
    saved.savedToDefault = false;
    saved.pointsTaken = false;
    noteNetChanged();
}
