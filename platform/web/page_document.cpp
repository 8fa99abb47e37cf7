#include "platform/web/page_document.h"

#include <cstdio>
#include <cstring>

#include "app/net_document.h"
#include "app/title_report.h"
#include "platform/web/web_page.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/undo_history.h"

namespace {

struct KeptWork {
    char name[512];                 // the file name S saves under
    char text[kMaxNetFileText];     // the net the page keeps
    size_t size;
    UndoHistory history;            // the undo steps the page keeps with it
    // What the work started from: the file as last opened or saved, or the built-in net.
    // A reload opens it and puts the work's points on it, so that the net stays marked as
    // changed until it is saved or undone.
    bool baseBuiltIn;
    char base[kMaxNetFileText];
    size_t baseSize;
    bool baseChanged;               // since it was last handed to the page
    char fresh[kMaxNetFileText];    // the net's text now, to compare
    char title[600];                // what the page shows of the net (netTitleNow) now
};

// Where the page puts the kept work's text at start-up, to be read back.
constexpr const char* kKeptWorkPath = "/kept-work";

KeptWork kept;
NetProblem problem;
UndoHistory restoring;  // a history from the page's storage, looked at before it is taken
NetFile keptFile;       // the kept work, read back for its points
Model keptModel;
NetModelSource keptSource;

// The net's text now in kept.fresh; true when it, its name or the undo steps differ from
// the kept ones.
bool workDiffersFromKept(size_t* size, const char** name) {
    *size = formatNetDocument(kept.fresh, sizeof kept.fresh, name);
    return *size != kept.size || std::strcmp(*name, kept.name) != 0 ||
           std::memcmp(kept.fresh, kept.text, *size) != 0 ||
           std::memcmp(&undoHistory, &kept.history, sizeof undoHistory) != 0;
}

void takeAsKept(size_t size, const char* name) {
    std::memcpy(kept.text, kept.fresh, size);
    kept.size = size;
    std::snprintf(kept.name, sizeof kept.name, "%s", name);
    kept.history = undoHistory;
}

// The net as it is now (in kept.fresh, `size` bytes) is what its file holds, or the
// built-in net as it started: the work from here on starts from it.
void takeBaseIfSaved(size_t size) {
    if (netHasUnsavedChanges()) return;
    const bool builtIn = netTitleText()[0] == '\0';
    if (builtIn == kept.baseBuiltIn && (builtIn || (size == kept.baseSize && std::memcmp(kept.fresh, kept.base, size) == 0))) {
        return;
    }
    kept.baseBuiltIn = builtIn;
    kept.baseSize = builtIn ? 0 : size;
    std::memcpy(kept.base, kept.fresh, kept.baseSize);
    kept.baseChanged = true;
}

// The kept work's points in place of the model's, when the work has the model's shape.
bool takeKeptPoints() {
    if (!readNetFile(kKeptWorkPath, &keptFile, problem.text, sizeof problem.text) || keptFile.patchCount == 0) {
        return false;
    }
    buildNetModel(keptFile, 0, &keptModel, &keptSource);
    if (keptModel.pointCount != model.pointCount || keptModel.patchCount != model.patchCount ||
        std::memcmp(keptModel.patchPoints, model.patchPoints, sizeof(model.patchPoints[0]) * model.patchCount) != 0) {
        return false;
    }
    std::memcpy(model.points, keptModel.points, sizeof(ControlPoint) * model.pointCount);
    noteModelChanged();
    noteNetChanged();
    return true;
}

void showTitleIfChanged() {
    const char* title = netTitleNow();
    if (std::strcmp(title, kept.title) == 0) return;
    std::snprintf(kept.title, sizeof kept.title, "%s", title);
    webShowNetTitle(kept.title);
}

// A kept history fits the net it was kept with, unless the storage was tampered with:
// its counts in range and every step naming a point of the model.
bool historyFitsModel(const UndoHistory& history) {
    if (history.oldest < 0 || history.oldest >= kUndoSteps || history.held < 0 || history.held > kUndoSteps ||
        history.done < 0 || history.done > history.held) {
        return false;
    }
    for (int32_t i = 0; i < history.held; ++i) {
        const int32_t point = history.steps[(history.oldest + i) % kUndoSteps].point;
        if (point < 0 || point >= model.pointCount) return false;
    }
    return true;
}

}  // namespace

bool openPageFile(const char* path, bool quiet) {
    if (!openNetDocument(path, 0, &problem)) {
        webShowReport(problem.text, 1);
        return false;
    }
    // The press picked a point of the old net; its drop would move one of the new.
    interaction.selected = kNoSelection;
    interaction.dragging = 0;
    if (!quiet) {
        char text[600];
        std::snprintf(text, sizeof text, "opened %s", path);
        webShowReport(text, 0);
    }
    return true;
}

void reopenKeptWork() {
    static char basePath[600];
    const int32_t base = webTakeKeptNet(kKeptWorkPath, basePath, sizeof basePath);
    if (base == 0) return;
    if (base == 1 && !openPageFile(basePath, true)) return;
    size_t size = 0;
    const char* name = nullptr;
    workDiffersFromKept(&size, &name);
    takeBaseIfSaved(size);
    if (!takeKeptPoints()) {
        webShowReport("The net kept in this browser does not fit the file it was made from: the file is shown as it is", 1);
        return;
    }
    restoring = UndoHistory{};
    if (webTakeKeptHistory(&restoring, sizeof restoring) && historyFitsModel(restoring)) undoHistory = restoring;
}

void rememberKeptNet() {
    size_t size = 0;
    const char* name = nullptr;
    workDiffersFromKept(&size, &name);
    takeAsKept(size, name);
    takeBaseIfSaved(size);
    kept.baseChanged = false;
    showTitleIfChanged();
}

void keepNetIfChanged() {
    showTitleIfChanged();
    size_t size = 0;
    const char* name = nullptr;
    const bool workChanged = workDiffersFromKept(&size, &name);
    takeBaseIfSaved(size);
    if (!workChanged && !kept.baseChanged) return;
    takeAsKept(size, name);
    kept.baseChanged = false;
    webKeepNet(kept.name, kept.text, kept.size, &kept.history, sizeof kept.history,
               kept.baseBuiltIn ? nullptr : kept.base, kept.baseSize);
}
