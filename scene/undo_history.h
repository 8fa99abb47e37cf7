#pragma once
// The edits that can be taken back and done again: a fixed-size ring of steps, each one
// drop, one typed entry or one split of a patch, however many points it moved. A step's
// changes (each a point's number and its coordinates before and after, bit for bit) lie
// in a second ring, so that undoing and redoing put exactly the same floats back and
// every frame returns byte for byte. A split changes the model's shape instead, and gives
// the numbers of the points it leaves unused to points it makes: its step keeps, in a
// third ring, what was there before it (below). When any ring is full the oldest steps
// go. A new step after some
// undos drops the steps that could have been redone.
//
// The history knows only point numbers, coordinates and patch tables; the caller applies
// a step to the model and decides when a step may be taken.

#include <cstdint>

#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/patch_split.h"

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

// A split's step keeps what undoing it needs, in a ring of words of its own (kept apart
// from UndoHistory, whose bytes a shell may keep as they are): the model's counts before
// it, the patch and direction it split (a redo makes the split again, of the model as it
// was before it: the same bits every time), the rows of the patches it split and the
// points whose numbers it gave to new points, as they were. The largest split, of half
// the largest model, takes about 25,100 words.
constexpr int32_t kUndoSplitWords = 32768;

// A split's words: its length, the patch and direction, the model's counts before it,
// its rows and freed points counted, then each row (the patch, its 16 point numbers) and
// each freed point (its number, its coordinates' bits).
enum SplitWord : int32_t { kLength, kPatch, kDirection, kPatches, kPoints, kRows, kFreed, kSplitHeader };
constexpr int32_t kRowWords = 1 + kPointCount;
constexpr int32_t kFreedWords = 4;

struct UndoHistory {
    UndoStep steps[kUndoSteps];        // a ring: the oldest held step is at `oldest`
    UndoChange changes[kUndoChanges];  // a ring of the held steps' changes, in step order
    int32_t oldest;                    // 0 .. kUndoSteps - 1
    int32_t held;                      // steps in the ring, 0 .. kUndoSteps
    int32_t done;                      // of those, the ones in effect (the rest can be redone), 0 .. held
    int32_t nextChange;                // where the next step's changes go, 0 .. kUndoChanges - 1
};

extern UndoHistory undoHistory;

// The ring of the held splits' words, and where the next split's go.
struct UndoSplits {
    int32_t words[kUndoSplitWords];
    int32_t next;  // 0 .. kUndoSplitWords - 1
};
extern UndoSplits undoSplits;

// Records a step of `count` changes (1 .. kUndoChanges; others are ignored); steps that
// could have been redone are dropped, and the oldest steps while either ring is full.
void recordStep(const UndoChange* changes, int32_t count);

// A step that moved one point.
void recordPointStep(int32_t point, const ControlPoint& before, const ControlPoint& after);

// Records the split of patch `patch` in `direction`, planned on `before` (planSplit,
// scene/patch_split.h) and not made yet, as one step.
void recordSplitStep(const Model& before, int32_t patch, SplitDirection direction);

inline bool isSplitStep(const UndoStep& step) { return step.count == kSplitStep; }

// Puts a split's step on `m`: undone, the model before the split (`m` as the split left
// it); redone, the split made again (`m` as it was before it).
void applySplitStep(const UndoStep& step, bool undo, Model* m);

// The step an undo takes back (each change's `before` goes back into its point), or null
// when there is none; the step then counts as undone.
const UndoStep* undoStep();

// The step a redo does again (each change's `after` goes back into its point), or null
// when there is none; the step then counts as done.
const UndoStep* redoStep();

// Change i (0 .. step.count - 1) of a step of point changes.
const UndoChange& stepChange(const UndoStep& step, int32_t i);

// True when the held steps, as a shell read them back from storage, are whole and lead to
// `m`: every count in range, every step's changes and split inside its ring (the splits
// one after another), naming only points and patches of the model it was made on; each
// split, made again from the model before it, gives exactly the model after it; and the
// steps in effect, taken back and done again, end at `m` bit for bit. A history that does
// not could put points or patch rows where no model has them: it is not to be used.
bool historyLeadsTo(const Model& m);

// Forgets every step (start-up, a newly opened net, tests).
void resetUndoHistory();
