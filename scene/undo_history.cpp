#include "scene/undo_history.h"

UndoHistory undoHistory;

namespace {

UndoStep& stepAt(int32_t age) {
    return undoHistory.steps[(undoHistory.oldest + age) % kUndoSteps];
}

// The changes the held steps take up, from the oldest step's first.
int32_t changesHeld() {
    const UndoHistory& h = undoHistory;
    if (h.held == 0) return 0;
    const UndoStep& newest = stepAt(h.held - 1);
    return (newest.first + newest.count - stepAt(0).first + kUndoChanges - 1) % kUndoChanges + 1;
}

}  // namespace

void recordStep(const UndoChange* changes, int32_t count) {
    if (count < 1 || count > kUndoChanges) return;
    UndoHistory& h = undoHistory;
    h.held = h.done;  // what could have been redone follows another history now
    if (h.held > 0) {
        const UndoStep& newest = stepAt(h.held - 1);
        h.nextChange = (newest.first + newest.count) % kUndoChanges;
    }
    while (h.held > 0 && (h.held == kUndoSteps || changesHeld() + count > kUndoChanges)) {
        h.oldest = (h.oldest + 1) % kUndoSteps;
        --h.held;
    }
    stepAt(h.held) = UndoStep{h.nextChange, count};
    for (int32_t i = 0; i < count; ++i) h.changes[(h.nextChange + i) % kUndoChanges] = changes[i];
    h.nextChange = (h.nextChange + count) % kUndoChanges;
    ++h.held;
    h.done = h.held;
}

void recordPointStep(int32_t point, const ControlPoint& before, const ControlPoint& after) {
    const UndoChange change{point, before, after};
    recordStep(&change, 1);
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
}
