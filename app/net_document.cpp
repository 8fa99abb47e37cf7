#include "app/net_document.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/output_place.h"
#include "app/view_navigation.h"
#include "files/clock.h"
#include "files/file_store.h"
#include "files/net_lock.h"
#include "files/paths.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/undo_history.h"

namespace {

struct NetDocument {
    bool opened;               // a file was opened; otherwise S saves kDefaultNetFileName
    int32_t patchNumber;       // 0: every patch was opened; else the one opened, 1-based
    char givenPath[512];       // as the user gave it, for the reports
    char fullPath[4096];       // absolute, so that a later change of directory saves here
    NetFile synced;            // the file as it was last read or saved
    NetModelSource source;     // where the model's points are in it
    Model known;               // the model at the last read or save: its points and patch table
    bool confirmAsked;         // a save was refused; a second S before confirmUntil overwrites
    uint64_t confirmUntil;
};

// Whether the model differs from what the file holds, and what the title says of it.
struct SavedState {
    bool savedToDefault;   // S wrote kDefaultNetFileName (no file was opened)
    bool pointsTaken;      // document.known holds the model to compare with; before, the
                           // program runs the built-in net as it started
    bool changed;          // the model's points or patch table differ from document.known
    char title[sizeof NetDocument::givenPath + 2];
};

NetDocument document;
SavedState saved;
NetFile reading;   // a file being opened or read again
NetFile merged;    // what a save writes
Model building;    // a model being opened, or renumbered
NetModelSource renumbered;
uint8_t numberTaken[kMaxModelPoints];
uint8_t vertexTaken[kMaxNetVertices];
char text[kMaxNetFileText];
uint64_t (*testClock)() = nullptr;

uint64_t now() { return testClock ? testClock() : steadyMilliseconds(); }

bool finiteModel() {
    for (int32_t n = 0; n < model.pointCount; ++n) {
        if (!isFinitePoint(model.points[n])) return false;
    }
    return true;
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

// The model is what the file holds now.
void takeSavedState() {
    copyModel(model, &document.known);
    saved.pointsTaken = true;
    saved.changed = false;
    updateTitle();
}

bool write(const char* path, const NetFile& file, OutputReport* report) {
    const size_t size = formatNetFile(file, text, sizeof text);
    FileFailure failure{};
    report->written = replaceFile(path, text, size, &failure);
    if (!report->written) std::snprintf(report->reason, sizeof report->reason, "%s", failure.reason);
    return report->written;
}

// The model, every patch of it, as a patch-format file.
void modelAsPatches(NetFile* file) {
    *file = NetFile{};
    file->patchCount = model.patchCount;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) file->patches[p].points[k] = model.points[model.patchPoints[p][k]];
    }
}

constexpr const char kTooManyVerticesText[] =
    "its vertex table would pass the 16384 vertices a net file may hold";
static_assert(kMaxNetVertices == 16384, "kTooManyVerticesText names the limit");

bool refuse(OutputReport* report, const char* reason) {
    std::snprintf(report->reason, sizeof report->reason, "%s", reason);
    report->written = false;
    return false;
}

// A save that would overwrite a change made on disk: said, and held for a second S.
bool askToConfirm(OutputReport* report, const char* what) {
    std::snprintf(report->reason, sizeof report->reason, "%s", what);
    report->confirmAsked = true;
    document.confirmAsked = true;
    document.confirmUntil = now() + kSaveConfirmMs;
    return false;
}

bool saveOpened(OutputReport* report) {
    const bool confirmed = document.confirmAsked && now() <= document.confirmUntil;
    document.confirmAsked = false;
    NetLock lock{};
    static char reason[sizeof report->reason];
    static NetProblem problem;
    const NetLockResult locked = lockNetFile(document.fullPath, &lock, reason, sizeof reason);
    if (locked == NetLockResult::Failed) return refuse(report, reason);
    if (locked == NetLockResult::Busy) {
        report->lockedOut = true;
        return refuse(report, "it is locked by another program");
    }
    const NetFile* disk = &document.synced;  // a removed file is written again as it was
    bool readable = true;
    if (locked == NetLockResult::Locked) {
        bool unreadable = false;
        readable = readNetFile(document.fullPath, &reading, problem.text, sizeof problem.text, &unreadable);
        if (readable) disk = &reading;
        // The file is there but could not be read (an I/O error): nothing says that it
        // changed, so nothing may overwrite it.
        if (unreadable) {
            unlockNetFile(&lock);
            const size_t named = std::strlen(document.fullPath);
            const bool prefixed = std::strncmp(problem.text, document.fullPath, named) == 0 &&
                                  std::strncmp(problem.text + named, ": ", 2) == 0;
            const char* why = prefixed ? problem.text + named + 2 : problem.text;
            std::snprintf(report->reason, sizeof report->reason, "%.*s", static_cast<int>(sizeof report->reason - 1), why);
            report->written = false;
            return false;
        }
    }
    // A file that is no net file now can only be overwritten, and only when confirmed.
    int32_t item = -1;
    NetMerge outcome = NetMerge::ShapeChanged;
    if (readable || confirmed) {
        outcome = mergeModelEdits(model, document.known, document.source, document.synced,
                                  readable ? *disk : document.synced, confirmed, &merged, &item);
    }
    if (outcome != NetMerge::Merged) {
        unlockNetFile(&lock);
        char what[sizeof report->reason];
        if (!readable) {
            std::snprintf(what, sizeof what, "it was changed on disk and is no net file now");
        } else if (outcome == NetMerge::ShapeChanged) {
            std::snprintf(what, sizeof what, "its patches were changed on disk since it was read");
        } else if (outcome == NetMerge::TooManyVertices) {
            return refuse(report, kTooManyVerticesText);
        } else if (hasVertexTable(document.synced.format)) {
            std::snprintf(what, sizeof what, "vertex %d, moved here, was also changed on disk",
                          item + document.synced.numberBase);
        } else {
            std::snprintf(what, sizeof what, "patch %d, edited here, was also changed on disk", item + 1);
        }
        return askToConfirm(report, what);
    }
    const bool written = write(document.fullPath, merged, report);
    unlockNetFile(&lock);
    if (written) {
        // What the other viewers saved meanwhile is now this model's too, drawn and held:
        // a later save of a patch it shares must not write it back as it was.
        document.synced = merged;
        takeMergedVertices(merged, model, &document.source);
        takeFilePoints(merged, document.source, &model);
        noteModelChanged();
        takeSavedState();
    }
    return written;
}

}  // namespace

bool openNetDocument(const char* path, int32_t patchNumber, NetProblem* problem) {
    if (!readNetFile(path, &reading, problem->text, sizeof problem->text)) return false;
    if (reading.patchCount == 0) {
        std::snprintf(problem->text, sizeof problem->text, "%s: the file has no patches", path);
        return false;
    }
    if (patchNumber < 0 || patchNumber > reading.patchCount) {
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
    buildNetModel(reading, patchNumber, &building, &document.source);
    if (!installModel(building)) {
        std::snprintf(problem->text, sizeof problem->text, "%s: its model cannot be shown", path);
        return false;
    }
    document.opened = true;
    document.patchNumber = patchNumber;
    document.confirmAsked = false;
    std::snprintf(document.givenPath, sizeof document.givenPath, "%s", path);
    std::memcpy(document.fullPath, full, sizeof full);
    document.synced = reading;
    saved.savedToDefault = false;
    takeSavedState();
    resetUndoHistory();  // the steps name points of the model before
    fitViewIfNetIsOffScale();
    return true;
}

bool saveNetDocument(OutputReport* report) {
    *report = OutputReport{};
    if (document.opened) {
        std::snprintf(report->file, sizeof report->file, "%s", document.givenPath);
    } else {
        placedName(kDefaultNetFileName, report->file, sizeof report->file);
    }
    if (!finiteModel()) {
        return refuse(report, "a point of the net is not a finite number, and a file of it could not be read again");
    }
    if (document.opened) return saveOpened(report);
    modelAsPatches(&merged);
    if (!write(kDefaultNetFileName, merged, report)) return false;
    saved.savedToDefault = true;
    takeSavedState();
    return true;
}

size_t formatNetDocument(char* out, size_t capacity, const char** fileName) {
    *fileName = document.opened ? document.givenPath : kDefaultNetFileName;
    if (!document.opened) {
        modelAsPatches(&merged);
        return formatNetFile(merged, out, capacity);
    }
    // The file as last read or saved, with the edits since: what S writes while nobody
    // else changes the file.
    int32_t item = -1;
    if (mergeModelEdits(model, document.known, document.source, document.synced, document.synced, false, &merged,
                        &item) != NetMerge::Merged) {
        return 0;
    }
    return formatNetFile(merged, out, capacity);
}

namespace {

// Before anything was read or saved, the program runs the built-in net as it started.
void takeKnownModel() {
    if (saved.pointsTaken) return;
    Model& known = document.known;
    known.patchCount = 1;
    known.pointCount = kPointCount;
    std::memcpy(known.points, startingNetPoints(), kPointCount * sizeof(ControlPoint));
    for (int32_t k = 0; k < kPointCount; ++k) known.patchPoints[0][k] = k;
    saved.pointsTaken = true;
}

}  // namespace

bool renumberSavedModel(int32_t patchCount, int32_t pointCount, const int32_t (*patchPoints)[kPointCount]) {
    takeKnownModel();
    const Model& known = document.known;
    const bool indexed = document.opened && hasVertexTable(document.synced.format);
    if (patchCount != known.patchCount || pointCount < 1 || pointCount > kMaxModelPoints) return false;
    std::memset(numberTaken, 0, static_cast<size_t>(pointCount));
    if (indexed) std::memset(vertexTaken, 0, sizeof vertexTaken);
    renumbered.firstPatch = document.source.firstPatch;
    renumbered.mappedPoints = pointCount;
    building.patchCount = patchCount;
    building.pointCount = pointCount;
    for (int32_t p = 0; p < patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            const int32_t n = patchPoints[p][k];
            const int32_t was = known.patchPoints[p][k];
            if (n < 0 || n >= pointCount) return false;
            building.patchPoints[p][k] = n;
            if (numberTaken[n]) {
                if (std::memcmp(&building.points[n], &known.points[was], sizeof(ControlPoint)) != 0) return false;
                if (indexed && renumbered.fileVertex[n] != document.source.fileVertex[was]) return false;
                continue;
            }
            numberTaken[n] = 1;
            building.points[n] = known.points[was];
            if (!indexed) continue;
            const int32_t vertex = document.source.fileVertex[was];
            if (vertexTaken[vertex]) return false;
            vertexTaken[vertex] = 1;
            renumbered.fileVertex[n] = vertex;
        }
    }
    for (int32_t n = 0; n < pointCount; ++n)
        if (!numberTaken[n]) return false;
    copyModel(building, &document.known);
    if (indexed) document.source = renumbered;
    saved.changed = !sameModel(model, document.known);
    updateTitle();
    return true;
}

void noteNetChanged() {
    takeKnownModel();
    saved.changed = !sameModel(model, document.known);
    updateTitle();
}

bool netHasUnsavedChanges() { return saved.changed; }

const Model& savedNetModel() {
    takeKnownModel();
    return document.known;
}

const char* netTitleText() { return saved.title; }

int32_t openedPatchNumber() { return document.opened ? document.patchNumber : -1; }

void resetNetDocument() {
    document.opened = false;
    document.confirmAsked = false;
    saved.savedToDefault = false;
    saved.pointsTaken = false;
    noteNetChanged();
}

void setNetDocumentClock(uint64_t (*milliseconds)()) { testClock = milliseconds; }

uint64_t netDocumentMilliseconds() { return now(); }
