#include "platform/web/page_document.h"

#include <cstdio>
#include <cstring>

#include "app/net_document.h"
#include "app/title_report.h"
#include "platform/web/web_page.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/undo_history.h"

namespace {

struct KeptWork {
    char name[512];                 // the file name S saves under
    char text[kMaxNetFileText];     // the net the page keeps
    size_t size;
    UndoHistory history;            // the undo steps the page keeps with it
    char fresh[kMaxNetFileText];    // the net's text now, to compare
    char title[600];                // what the page shows of the net (netTitleNow) now
};

KeptWork kept;
NetProblem problem;
UndoHistory restoring;  // a history from the page's storage, looked at before it is taken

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

void reopenKeptWork(const char* path) {
    if (!openPageFile(path, true)) return;
    restoring = UndoHistory{};
    if (webTakeKeptHistory(&restoring, sizeof restoring) && historyFitsModel(restoring)) undoHistory = restoring;
}

void rememberKeptNet() {
    size_t size = 0;
    const char* name = nullptr;
    workDiffersFromKept(&size, &name);
    takeAsKept(size, name);
    showTitleIfChanged();
}

void keepNetIfChanged() {
    showTitleIfChanged();
    size_t size = 0;
    const char* name = nullptr;
    if (!workDiffersFromKept(&size, &name)) return;
    takeAsKept(size, name);
    webKeepNet(kept.name, kept.text, kept.size, &kept.history, sizeof kept.history);
}
