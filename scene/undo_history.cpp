/*
 * Steps through the undo ring by counts alone: undo and redo only shift `done` and hand out a
 * pointer into the ring, which holds its step until a later recordStep reuses the slot.
 */
#include "scene/undo_history.h"

UndoHistory undoHistory;

namespace {

// `age` counts from the oldest held step: with `oldest` 1023, age 2 is slot 1.
UndoStep& stepAt(int32_t age) {
    return undoHistory.steps[(undoHistory.oldest + age) % kUndoSteps];
}

}  // namespace

void recordStep(int32_t point, const ControlPoint& before, const ControlPoint& after) {
    UndoHistory& h = undoHistory;
    h.held = h.done;  // what could have been redone follows another history now
    if (h.held == kUndoSteps) {
        h.oldest = (h.oldest + 1) % kUndoSteps;
        --h.held;
    }
    stepAt(h.held) = UndoStep{point, before, after};
    ++h.held;
    h.done = h.held;
}

const UndoStep* undoStep() {
    if (undoHistory.done == 0) return nullptr;
    return &stepAt(--undoHistory.done);
}

const UndoStep* redoStep() {
    if (undoHistory.done == undoHistory.held) return nullptr;
    return &stepAt(undoHistory.done++);
}

void resetUndoHistory() {
    undoHistory.oldest = 0;
    undoHistory.held = 0;
    undoHistory.done = 0;
}
