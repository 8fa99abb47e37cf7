#include "scene/undo_history.h"

#include <bit>

UndoHistory undoHistory;
UndoSplits undoSplits;

namespace {

// `age` counts from the oldest held step: with `oldest` 1023, age 2 is slot 1.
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

// A split's words: its length first.
int32_t& splitWord(int32_t first, int32_t i) { return undoSplits.words[(first + i) % kUndoSplitWords]; }

// The words the held splits take up, from the oldest one's first.
int32_t splitWordsHeld() {
    const int32_t oldest = oldestOfKind(true);
    if (oldest < 0) return 0;
    const int32_t newest = stepAt(newestOfKind(true)).first;
    return (newest + splitWord(newest, 0) - stepAt(oldest).first + kUndoSplitWords - 1) % kUndoSplitWords + 1;
}

// Drops the steps that could have been redone, and the oldest ones until a step of
// `changes` changes and `splitWords` words of a split fits; returns where the new step goes.
UndoStep& makeRoom(int32_t changes, int32_t splitWords) {
    UndoHistory& h = undoHistory;
    h.held = h.done;  // what could have been redone follows another history now
    const int32_t newestChange = newestOfKind(false);
    if (newestChange >= 0) {
        const UndoStep& newest = stepAt(newestChange);
        h.nextChange = (newest.first + newest.count) % kUndoChanges;
    }
    const int32_t newestSplit = newestOfKind(true);
    if (newestSplit >= 0) {
        const int32_t first = stepAt(newestSplit).first;
        undoSplits.next = (first + splitWord(first, 0)) % kUndoSplitWords;
    }
    while (h.held > 0 && (h.held == kUndoSteps || changesHeld() + changes > kUndoChanges ||
                          (splitWords > 0 && splitWordsHeld() + splitWords > kUndoSplitWords))) {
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

void recordSplitStep(const Model& before, int32_t patch, SplitDirection direction) {
    const int32_t* patches = nullptr;
    const int32_t* freed = nullptr;
    const int32_t rows = plannedPatches(&patches);
    const int32_t points = plannedFreedPoints(&freed);
    if (rows == 0) return;
    const int32_t length = kSplitHeader + rows * kRowWords + points * kFreedWords;
    UndoStep& step = makeRoom(0, length);
    const int32_t first = undoSplits.next;
    step = UndoStep{first, kSplitStep};
    const int32_t header[kSplitHeader] = {length, patch, static_cast<int32_t>(direction), before.patchCount,
                                          before.pointCount, rows, points};
    for (int32_t i = 0; i < kSplitHeader; ++i) splitWord(first, i) = header[i];
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t at = kSplitHeader + r * kRowWords;
        splitWord(first, at) = patches[r];
        for (int32_t k = 0; k < kPointCount; ++k) splitWord(first, at + 1 + k) = before.patchPoints[patches[r]][k];
    }
    for (int32_t f = 0; f < points; ++f) {
        const int32_t at = kSplitHeader + rows * kRowWords + f * kFreedWords;
        const ControlPoint& p = before.points[freed[f]];
        splitWord(first, at) = freed[f];
        splitWord(first, at + 1) = std::bit_cast<int32_t>(p.x);
        splitWord(first, at + 2) = std::bit_cast<int32_t>(p.y);
        splitWord(first, at + 3) = std::bit_cast<int32_t>(p.z);
    }
    undoSplits.next = (first + length) % kUndoSplitWords;
    takeStep();
}

void applySplitStep(const UndoStep& step, bool undo, Model* m) {
    const int32_t first = step.first;
    if (!undo) {
        if (planSplit(*m, splitWord(first, kPatch), static_cast<SplitDirection>(splitWord(first, kDirection))).outcome ==
            SplitOutcome::kSplit)
            makeSplit(m);
        return;
    }
    const int32_t rows = splitWord(first, kRows);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t at = kSplitHeader + r * kRowWords;
        int32_t* row = m->patchPoints[splitWord(first, at)];
        for (int32_t k = 0; k < kPointCount; ++k) row[k] = splitWord(first, at + 1 + k);
    }
    for (int32_t f = 0; f < splitWord(first, kFreed); ++f) {
        const int32_t at = kSplitHeader + rows * kRowWords + f * kFreedWords;
        m->points[splitWord(first, at)] = ControlPoint{std::bit_cast<float>(splitWord(first, at + 1)),
                                                       std::bit_cast<float>(splitWord(first, at + 2)),
                                                       std::bit_cast<float>(splitWord(first, at + 3))};
    }
    m->patchCount = splitWord(first, kPatches);
    m->pointCount = splitWord(first, kPoints);
}

namespace {

// The model the steps are checked on, and a copy to compare a split with.
Model checking;
Model compared;

// A split's words as the page may have kept them: its counts in range and its rows and
// freed points naming patches and points of the model before it.
bool splitRecordWhole(int32_t first) {
    if (first < 0 || first >= kUndoSplitWords) return false;
    const int32_t rows = splitWord(first, kRows);
    const int32_t freed = splitWord(first, kFreed);
    const int32_t patches = splitWord(first, kPatches);
    const int32_t points = splitWord(first, kPoints);
    const int32_t direction = splitWord(first, kDirection);
    if (rows < 1 || rows > kMaxPatches || freed < 0 || freed > kMaxModelPoints || patches < 1 ||
        patches > kMaxPatches || points < 1 || points > kMaxModelPoints ||
        splitWord(first, kPatch) < 0 || splitWord(first, kPatch) >= patches ||
        (direction != static_cast<int32_t>(SplitDirection::kU) && direction != static_cast<int32_t>(SplitDirection::kV))) {
        return false;
    }
    const int32_t length = kSplitHeader + rows * kRowWords + freed * kFreedWords;
    if (length > kUndoSplitWords || splitWord(first, kLength) != length) return false;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t at = kSplitHeader + r * kRowWords;
        if (splitWord(first, at) < 0 || splitWord(first, at) >= patches) return false;
        for (int32_t k = 0; k < kPointCount; ++k)
            if (splitWord(first, at + 1 + k) < 0 || splitWord(first, at + 1 + k) >= points) return false;
    }
    for (int32_t f = 0; f < freed; ++f) {
        const int32_t point = splitWord(first, kSplitHeader + rows * kRowWords + f * kFreedWords);
        if (point < 0 || point >= points) return false;
    }
    return true;
}

// The split of the model before it (`checking`), made as a redo makes it; false when it
// cannot be made there.
bool splitAgain(const UndoStep& step) {
    const int32_t first = step.first;
    if (checking.patchCount != splitWord(first, kPatches) || checking.pointCount != splitWord(first, kPoints) ||
        !validModel(checking) ||
        planSplit(checking, splitWord(first, kPatch), static_cast<SplitDirection>(splitWord(first, kDirection))).outcome !=
            SplitOutcome::kSplit) {
        return false;
    }
    makeSplit(&checking);
    return true;
}

// A step taken back from `checking` (undo) or done again on it (redo), as the program
// would; false when the step does not fit the model there.
bool checkStep(const UndoStep& step, bool undo) {
    if (!isSplitStep(step)) {
        for (int32_t i = 0; i < step.count; ++i) {
            const UndoChange& change = stepChange(step, i);
            if (change.point < 0 || change.point >= checking.pointCount) return false;
            checking.points[change.point] = undo ? change.before : change.after;
        }
        return true;
    }
    // Taken back, the split must give a model that it turns into the one after it again;
    // done again, one that it gives back.
    copyModel(checking, &compared);
    if (undo) {
        applySplitStep(step, true, &checking);
        if (!splitAgain(step) || !sameModel(checking, compared)) return false;
        applySplitStep(step, true, &checking);
        return true;
    }
    if (!splitAgain(step)) return false;
    applySplitStep(step, true, &checking);
    if (!sameModel(checking, compared)) return false;
    return splitAgain(step);
}

}  // namespace

bool historyLeadsTo(const Model& m) {
    const UndoHistory& h = undoHistory;
    if (h.oldest < 0 || h.oldest >= kUndoSteps || h.held < 0 || h.held > kUndoSteps || h.done < 0 || h.done > h.held ||
        h.nextChange < 0 || h.nextChange >= kUndoChanges || undoSplits.next < 0 || undoSplits.next >= kUndoSplitWords ||
        !validModel(m)) {
        return false;
    }
    int32_t splitWords = 0;
    int32_t nextSplit = -1;  // where the next held split must start
    for (int32_t age = 0; age < h.held; ++age) {
        const UndoStep& step = stepAt(age);
        if (step.first < 0 || step.first >= (isSplitStep(step) ? kUndoSplitWords : kUndoChanges)) return false;
        if (!isSplitStep(step)) {
            if (step.count < 1 || step.count > kUndoChanges) return false;
            continue;
        }
        if (!splitRecordWhole(step.first) || (nextSplit >= 0 && step.first != nextSplit)) return false;
        splitWords += splitWord(step.first, kLength);
        if (splitWords > kUndoSplitWords) return false;
        nextSplit = (step.first + splitWord(step.first, kLength)) % kUndoSplitWords;
    }
    // Back to the model of the oldest held step, then forward through every step.
    copyModel(m, &checking);
    for (int32_t age = h.done - 1; age >= 0; --age)
        if (!checkStep(stepAt(age), true)) return false;
    for (int32_t age = 0; age < h.held; ++age) {
        if (age == h.done && !sameModel(checking, m)) return false;
        if (!checkStep(stepAt(age), false)) return false;
    }
    return h.done < h.held || sameModel(checking, m);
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
