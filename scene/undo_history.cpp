#include "scene/undo_history.h"

#include <cstring>

UndoHistory undoHistory;
UndoSplits undoSplits;

namespace {

UndoStep& stepAt(int32_t age) {
    return undoHistory.steps[(undoHistory.oldest + age) % kUndoSteps];
}

// The age of the oldest and of the newest held step of point changes (or of splits);
// -1 when none is held.
int32_t oldestOfKind(bool split) {
    for (int32_t age = 0; age < undoHistory.held; ++age)
        if (isSplitStep(stepAt(age)) == split) return age;
    return -1;
}

int32_t newestOfKind(bool split) {
    for (int32_t age = undoHistory.held - 1; age >= 0; --age)
        if (isSplitStep(stepAt(age)) == split) return age;
    return -1;
}

// The changes the held steps take up, from the oldest step's first.
int32_t changesHeld() {
    const int32_t oldest = oldestOfKind(false);
    if (oldest < 0) return 0;
    const UndoStep& newest = stepAt(newestOfKind(false));
    return (newest.first + newest.count - stepAt(oldest).first + kUndoChanges - 1) % kUndoChanges + 1;
}

int32_t splitsHeld() {
    int32_t held = 0;
    for (int32_t age = 0; age < undoHistory.held; ++age) held += isSplitStep(stepAt(age)) ? 1 : 0;
    return held;
}

// Drops the steps that could have been redone, and the oldest ones until a step of
// `changes` changes and `splits` splits fits; returns where the new step goes.
UndoStep& makeRoom(int32_t changes, int32_t splits) {
    UndoHistory& h = undoHistory;
    h.held = h.done;  // what could have been redone follows another history now
    const int32_t newestChange = newestOfKind(false);
    if (newestChange >= 0) {
        const UndoStep& newest = stepAt(newestChange);
        h.nextChange = (newest.first + newest.count) % kUndoChanges;
    }
    const int32_t newestSplit = newestOfKind(true);
    if (newestSplit >= 0) undoSplits.next = (stepAt(newestSplit).first + 1) % kUndoSplits;
    while (h.held > 0 && (h.held == kUndoSteps || changesHeld() + changes > kUndoChanges ||
                          (splits > 0 && splitsHeld() + splits > kUndoSplits))) {
        h.oldest = (h.oldest + 1) % kUndoSteps;
        --h.held;
    }
    return stepAt(h.held);
}

void takeStep() {
    ++undoHistory.held;
    undoHistory.done = undoHistory.held;
}

}  // namespace

void recordStep(const UndoChange* changes, int32_t count) {
    if (count < 1 || count > kUndoChanges) return;
    UndoHistory& h = undoHistory;
    UndoStep& step = makeRoom(count, 0);
    step = UndoStep{h.nextChange, count};
    for (int32_t i = 0; i < count; ++i) h.changes[(h.nextChange + i) % kUndoChanges] = changes[i];
    h.nextChange = (h.nextChange + count) % kUndoChanges;
    takeStep();
}

void recordPointStep(int32_t point, const ControlPoint& before, const ControlPoint& after) {
    const UndoChange change{point, before, after};
    recordStep(&change, 1);
}

void recordSplitStep(const Model& before, const Model& after) {
    UndoStep& step = makeRoom(0, 1);
    const int32_t slot = undoSplits.next;
    step = UndoStep{slot, kSplitStep};
    copyModel(before, &undoSplits.records[slot].before);
    copyModel(after, &undoSplits.records[slot].after);
    undoSplits.next = (slot + 1) % kUndoSplits;
    takeStep();
}

void applySplitStep(const UndoStep& step, bool undo, Model* m) {
    const UndoSplit& r = undoSplits.records[step.first];
    copyModel(undo ? r.before : r.after, m);
}

const UndoStep* undoStep() {
    if (undoHistory.done == 0) return nullptr;
    return &stepAt(--undoHistory.done);
}

const UndoStep* redoStep() {
    if (undoHistory.done == undoHistory.held) return nullptr;
    return &stepAt(undoHistory.done++);
}

const UndoChange& stepChange(const UndoStep& step, int32_t i) {
    return undoHistory.changes[(step.first + i) % kUndoChanges];
}

void resetUndoHistory() {
    undoHistory.oldest = 0;
    undoHistory.held = 0;
    undoHistory.done = 0;
    undoHistory.nextChange = 0;
    undoSplits.next = 0;
}
