#include "scene/undo_history.h"

UndoHistory undoHistory;

namespace {

UndoStep& stepAt(int32_t age) {
    return undoHistory.steps[(undoHistory.oldest + age) % kUndoSteps];
}

}  // namespace

void recordStep(int32_t point, const ControlPoint& before, const ControlPoint& after, bool withPrevious) {
    UndoHistory& h = undoHistory;
    h.held = h.done;  // what could have been redone follows another history now
    if (h.held == kUndoSteps) {
        // The oldest drop goes whole, so that no undo takes back half of one.
        do {
            h.oldest = (h.oldest + 1) % kUndoSteps;
            --h.held;
        } while (h.held > 0 && stepAt(0).withPrevious);
    }
    stepAt(h.held) = UndoStep{point, before, after, withPrevious && h.held > 0};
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

bool redoContinues() { return undoHistory.done < undoHistory.held && stepAt(undoHistory.done).withPrevious; }

void resetUndoHistory() {
    undoHistory.oldest = 0;
    undoHistory.held = 0;
    undoHistory.done = 0;
}
