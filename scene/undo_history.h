#pragma once
// The drops that can be taken back and done again: a fixed-size ring of steps, each one
// moved point of a drop, holding its number and its coordinates before and after, bit
// for bit, so that undoing and redoing put exactly the same floats back and every frame
// returns byte for byte. A drop that moved several points (tangents kept) is a run of
// steps, each after the first marked as belonging to the one before; undo and redo take
// a run whole. When the ring is full the oldest drop goes. A new step after some undos
// drops the steps that could have been redone.
//
// The history knows only point numbers and coordinates; the caller applies a step to the
// points it names and decides when a step may be taken.

#include <cstdint>

#include "scene/control_net.h"

constexpr int32_t kUndoSteps = 1024;

struct UndoStep {
    int32_t point;        // the moved point's number
    ControlPoint before;  // its coordinates before the drop
    ControlPoint after;   // and after it
    bool withPrevious;    // the same drop as the step before it
};

struct UndoHistory {
    UndoStep steps[kUndoSteps];  // a ring: the oldest held step is at `oldest`
    int32_t oldest;              // 0 .. kUndoSteps - 1
    int32_t held;                // steps in the ring, 0 .. kUndoSteps
    int32_t done;                // of those, the ones in effect (the rest can be redone), 0 .. held
};

extern UndoHistory undoHistory;

// Records a drop that moved `point` from `before` to `after`; steps that could have been
// redone are dropped, and the oldest step when the ring is full.
// With `withPrevious`, the point is another of the drop recorded just before.
void recordStep(int32_t point, const ControlPoint& before, const ControlPoint& after, bool withPrevious = false);

// The step an undo takes back (its `before` goes back into the point), or null when there
// is none; the step then counts as undone. While it is `withPrevious`, the drop goes on
// with the next step undone.
const UndoStep* undoStep();

// The step a redo does again (its `after` goes back into the point), or null when there is
// none; the step then counts as done.
const UndoStep* redoStep();
// True when the next step to redo belongs to the drop of the step just redone.
bool redoContinues();

// Forgets every step (start-up, a newly opened net, tests).
void resetUndoHistory();
