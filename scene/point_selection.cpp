#include "scene/point_selection.h"

PointSelection pointSelection;
uint32_t selectionVersion = 0;

namespace {

int32_t heldAlone;
int32_t placed = kNoSelection;

bool inModel(int32_t point) { return point >= 0 && point < model.pointCount; }

}  // namespace

bool isChosen(int32_t point) { return inModel(point) && pointSelection.chosen[point] != 0; }

void toggleChosen(int32_t point) {
    if (!inModel(point)) return;
    PointSelection& s = pointSelection;
    if (s.chosen[point] == 0) {
        s.chosen[point] = 1;
        s.points[s.count++] = point;
    } else {
        s.chosen[point] = 0;
        int32_t kept = 0;
        for (int32_t i = 0; i < s.count; ++i)
            if (s.points[i] != point) s.points[kept++] = s.points[i];
        s.count = kept;
    }
    ++selectionVersion;
}

void addChosen(int32_t point) {
    if (inModel(point) && !isChosen(point)) toggleChosen(point);
}

void clearChosen() {
    PointSelection& s = pointSelection;
    if (s.count == 0) return;
    for (int32_t i = 0; i < s.count; ++i) s.chosen[s.points[i]] = 0;
    s.count = 0;
    ++selectionVersion;
}

void notePlaced(int32_t point) { placed = point; }
int32_t lastPlaced() { return inModel(placed) ? placed : kNoSelection; }
void forgetPlaced() { placed = kNoSelection; }

int32_t draggedPoints(int32_t held, const int32_t** points) {
    if (!inModel(held)) return 0;
    if (pointSelection.count >= 2 && isChosen(held)) {
        *points = pointSelection.points;
        return pointSelection.count;
    }
    heldAlone = held;
    *points = &heldAlone;
    return 1;
}
