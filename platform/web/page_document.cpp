#include "platform/web/page_document.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/net_document.h"
#include "app/split_keys.h"
#include "app/title_report.h"
#include "platform/web/web_page.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/undo_history.h"

namespace {

// The undo steps the page keeps with the net, and what they need to come back: the
// history as the page kept it before splits were kept (a record of exactly that is still
// read, as steps of points only), then the ring of splits, the model the steps lead to,
// numbered as they number it (a split numbers points as no file read in would), and the
// numbering of the model as last read or saved, which a save compares with.
struct KeptSteps {
    UndoHistory history;
    uint32_t mark;  // kKeptStepsMark: the rest is there
    UndoSplits splits;
    Model work;
    int32_t savedPatchCount;
    int32_t savedPointCount;
    int32_t savedPatchPoints[kMaxPatches][kPointCount];
};
static_assert(offsetof(KeptSteps, history) == 0, "a record of the history alone is the start of this one");
constexpr uint32_t kKeptStepsMark = 0x42535031u;

struct KeptWork {
    char name[512];                 // the file name S saves under
    char text[kMaxNetFileText];     // the net the page keeps
    size_t size;
    KeptSteps steps;                // the undo steps the page keeps with it (at start-up, as read back)
    // What the work started from: the file as last opened or saved, or the built-in net.
    // A reload opens it and puts the work's model on it, so that the net stays marked as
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
NetFile keptFile;       // the kept work, read back for its points
Model keptModel;
NetModelSource keptSource;

// Whether the numbering of the model as last read or saved is the kept one.
bool savedNumberingIsKept() {
    const Model& saved = savedNetModel();
    return saved.patchCount == kept.steps.savedPatchCount && saved.pointCount == kept.steps.savedPointCount &&
           std::memcmp(saved.patchPoints, kept.steps.savedPatchPoints, sizeof saved.patchPoints[0] * saved.patchCount) == 0;
}

// The net's text now in kept.fresh; true when it, its name, the model or the undo steps
// differ from the kept ones.
bool workDiffersFromKept(size_t* size, const char** name) {
    *size = formatNetDocument(kept.fresh, sizeof kept.fresh, name);
    return *size != kept.size || std::strcmp(*name, kept.name) != 0 ||
           std::memcmp(kept.fresh, kept.text, *size) != 0 || kept.steps.mark != kKeptStepsMark ||
           std::memcmp(&undoHistory, &kept.steps.history, sizeof undoHistory) != 0 ||
           std::memcmp(&undoSplits, &kept.steps.splits, sizeof undoSplits) != 0 ||
           !sameModel(model, kept.steps.work) || !savedNumberingIsKept();
}

void takeAsKept(size_t size, const char* name) {
    std::memcpy(kept.text, kept.fresh, size);
    kept.size = size;
    std::snprintf(kept.name, sizeof kept.name, "%s", name);
    KeptSteps& steps = kept.steps;
    steps.history = undoHistory;
    steps.mark = kKeptStepsMark;
    steps.splits = undoSplits;
    copyModel(model, &steps.work);
    const Model& saved = savedNetModel();
    steps.savedPatchCount = saved.patchCount;
    steps.savedPointCount = saved.pointCount;
    std::memcpy(steps.savedPatchPoints, saved.patchPoints, sizeof saved.patchPoints[0] * saved.patchCount);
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

// The model the kept steps lead to fits what the page reopened, unless the storage was
// tampered with: every patch of the kept net is the model's, bit for bit, the steps lead
// to it, and the file's points can be numbered as they were when it was saved (a file
// read in numbers its points afresh, where splits before the save numbered them
// otherwise; the steps and the save name them by those numbers).
bool keptModelFits() {
    const Model& work = kept.steps.work;
    if (kept.steps.mark != kKeptStepsMark || !validModel(work)) return false;
    const int32_t first = openedPatchNumber() > 0 ? openedPatchNumber() - 1 : 0;
    if (keptFile.patchCount < first + work.patchCount) return false;
    for (int32_t p = 0; p < work.patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            const ControlPoint& point = work.points[work.patchPoints[p][k]];
            if (std::memcmp(&point, &keptFile.patches[first + p].points[k], sizeof point) != 0) return false;
        }
    }
    undoHistory = kept.steps.history;
    undoSplits = kept.steps.splits;
    if (historyLeadsTo(work) &&
        (savedNumberingIsKept() ||
         renumberSavedModel(kept.steps.savedPatchCount, kept.steps.savedPointCount, kept.steps.savedPatchPoints))) {
        return true;
    }
    resetUndoHistory();
    return false;
}

void refuseKeptWork() {
    webShowReport("The net kept in this browser does not fit the file it was made from: the file is shown as it is", 1);
}

void showTitleIfChanged() {
    const char* title = netTitleNow();
    if (std::strcmp(title, kept.title) == 0) return;
    std::snprintf(kept.title, sizeof kept.title, "%s", title);
    webShowNetTitle(kept.title);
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
    std::memset(&kept.steps, 0, sizeof kept.steps);
    const bool whole = webTakeKeptHistory(&kept.steps, sizeof kept.steps) != 0;
    const bool old = !whole && webTakeKeptHistory(&kept.steps.history, sizeof kept.steps.history) != 0;
    if (!readNetFile(kKeptWorkPath, &keptFile, problem.text, sizeof problem.text) || keptFile.patchCount == 0) {
        refuseKeptWork();
        return;
    }
    if (whole && keptModelFits()) {
        installModel(kept.steps.work);
        noteModelShapeChanged();
        return;
    }
    if (!takeKeptPoints()) {
        refuseKeptWork();
        return;
    }
    // Steps kept before the splits were: those of points alone can come back.
    if (!old) return;
    undoHistory = kept.steps.history;
    std::memset(&undoSplits, 0, sizeof undoSplits);
    if (!historyLeadsTo(model)) resetUndoHistory();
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
    webKeepNet(kept.name, kept.text, kept.size, &kept.steps, sizeof kept.steps,
               kept.baseBuiltIn ? nullptr : kept.base, kept.baseSize);
}
