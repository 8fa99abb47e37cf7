#pragma once
// The points chosen to move together: Shift + click and the Shift box add and take out,
// a click on nothing clears. Dragging one of them moves them all by one vector; a drag
// of any other point moves it alone. Static storage: a flag per model point and the
// chosen points' numbers in the order they were chosen.

#include <cstdint>

#include "scene/model.h"

struct PointSelection {
    uint8_t chosen[kMaxModelPoints];   // 1 for a chosen point
    int32_t points[kMaxModelPoints];   // the chosen points, in the order they were chosen
    int32_t count;                     // 0 .. kMaxModelPoints
};

extern PointSelection pointSelection;

// Raised by every change of the selection, so that a frame loop can tell in one
// comparison whether the markers' colours may have changed.
extern uint32_t selectionVersion;

bool isChosen(int32_t point);
// Adds a point that is not chosen, takes out one that is.
void toggleChosen(int32_t point);
// Adds a point (nothing when it is chosen already).
void addChosen(int32_t point);
// Chooses no point (a model replaced, a click on nothing, start-up).
void clearChosen();

// The point dropped or typed last (the held one of a drag): what a typed entry places
// when no point is chosen. kNoSelection when none was since start-up or since the model
// was replaced (forgetPlaced).
void notePlaced(int32_t point);
int32_t lastPlaced();
void forgetPlaced();

// The points a drag of `held` moves: the selection when `held` is one of two or more
// chosen points, otherwise `held` alone (none for kNoSelection or a number outside the
// model). Returns how many; `*points` then lists them.
int32_t draggedPoints(int32_t held, const int32_t** points);
