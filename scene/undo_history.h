#pragma once
// The edits that can be taken back and done again: a fixed-size ring of steps, each one
// drop, one typed entry or one split of a patch, however many points it moved. A step's
// changes (each a point's number and its coordinates before and after, bit for bit) lie
// in a second ring, so that undoing and redoing put exactly the same floats back and
// every frame returns byte for byte. A split changes the model's shape instead, and gives
// the numbers of the points it leaves unused to points it makes: its step keeps, in a
// third ring, the whole model before and after it. When any ring is full the oldest
// steps go. A new step after some
// undos drops the steps that could have been redone.
//
// The history knows only point numbers, coordinates and patch tables; the caller applies
// a step to the model and decides when a step may be taken.

#include <cstdint>

#include "scene/control_net.h"
#include "scene/model.h"

constexpr int32_t kUndoSteps = 1024;
// Room for the changes of every held step: a step that moves every point of the largest
// model fits, though it leaves room for few others.
constexpr int32_t kUndoChanges = kMaxModelPoints;

struct UndoChange {
    int32_t point;        // the moved point's number
    ControlPoint before;  // its coordinates before the step
    ControlPoint after;   // and after it
};

// The count of a split's step: its `first` is its record in the ring of splits.
constexpr int32_t kSplitStep = 0;

struct UndoStep {
    int32_t first;  // its first change in the ring of changes, 0 .. kUndoChanges - 1 (a split: its record)
    int32_t count;  // its changes, 1 .. kUndoChanges, in order around the ring; kSplitStep for a split
};

// Splits held at most: each record has room for a split of the largest model, so the
// ring is kept short (a split of a whole row of patches is rarely taken back many times
// over). Kept apart from UndoHistory, whose bytes a shell may keep as they are.
constexpr int32_t kUndoSplits = 8;

struct UndoSplit {
    Model before, after;  // the whole model, within its counts
};

struct UndoHistory {
    UndoStep steps[kUndoSteps];        // a ring: the oldest held step is at `oldest`
    UndoChange changes[kUndoChanges];  // a ring of the held steps' changes, in step order
    int32_t oldest;                    // 0 .. kUndoSteps - 1
    int32_t held;                      // steps in the ring, 0 .. kUndoSteps
    int32_t done;                      // of those, the ones in effect (the rest can be redone), 0 .. held
    int32_t nextChange;                // where the next step's changes go, 0 .. kUndoChanges - 1
};

extern UndoHistory undoHistory;

// The ring of the held splits' records, and where the next one goes.
struct UndoSplits {
    UndoSplit records[kUndoSplits];
    int32_t next;  // 0 .. kUndoSplits - 1
};
extern UndoSplits undoSplits;

// Records a step of `count` changes (1 .. kUndoChanges; others are ignored); steps that
// could have been redone are dropped, and the oldest steps while either ring is full.
void recordStep(const UndoChange* changes, int32_t count);

// A step that moved one point.
void recordPointStep(int32_t point, const ControlPoint& before, const ControlPoint& after);

// Records the split that made `after` of `before` as one step.
void recordSplitStep(const Model& before, const Model& after);

inline bool isSplitStep(const UndoStep& step) { return step.count == kSplitStep; }

// Puts a split's step on `m`, the model as the split left it (undo) or found it (redo):
// the model before it, or after it.
void applySplitStep(const UndoStep& step, bool undo, Model* m);

// The step an undo takes back (each change's `before` goes back into its point), or null
// when there is none; the step then counts as undone.
const UndoStep* undoStep();

// The step a redo does again (each change's `after` goes back into its point), or null
// when there is none; the step then counts as done.
const UndoStep* redoStep();

// Change i (0 .. step.count - 1) of a step of point changes.
const UndoChange& stepChange(const UndoStep& step, int32_t i);

// Forgets every step (start-up, a newly opened net, tests).
void resetUndoHistory();
