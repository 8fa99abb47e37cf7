#pragma once
// Splitting a patch in two at u = 1/2 or v = 1/2, by de Casteljau's construction: each
// row (for u) or column (for v) of its net, four points, becomes the seven points of its
// two halves,
//
//   a = (p0 + p1) / 2   b = (p1 + p2) / 2   c = (p2 + p3) / 2
//   d = (a + b) / 2     e = (b + c) / 2     f = (d + e) / 2
//   first half p0 a d f, second half f e c p3,
//
// each midpoint formed in double and rounded to float once, in that order. A midpoint
// is the same bits whichever way the line runs, so the halves draw the surface the patch
// drew up to those roundings.
//
// The split runs on through every patch that shares a split edge (scene/shared_edges.h:
// the same four point numbers, either way round), in that patch's own direction, so that
// no seam is left with points on one side only: the whole row or column of patches across
// the seams. The new points on a split edge are shared by both sides; an edge drawn into
// one point stays that point and stops nothing. Each split patch keeps its number for
// its first half; the second halves follow the model's patches in the order of the
// patches they came from, and the new points follow its points. The two inner points of
// each split line belong to no patch afterwards (unless another patch still uses them):
// their numbers go to the first new points made once the lines that read them are split,
// so that the model holds only points its patches use, as a file read in would, and
// every point still in use keeps its number.

#include <cstdint>

#include "scene/model.h"

enum class SplitDirection : uint8_t { kU, kV };

enum class SplitOutcome : uint8_t {
    kSplit,
    kTooManyPatches,  // the halves would pass kMaxPatches
    kTooManyPoints,   // the new points would pass kMaxModelPoints
    kCrossesItself,   // a patch reached along both directions: it would have to split both ways
};

struct SplitResult {
    SplitOutcome outcome;
    int32_t patchesSplit;  // the patches that were split (would be, when refused)
    int32_t patchCount;    // the model's patches after the split (would be)
    int32_t pointCount;    // and its points
};

// Plans the split of patch `patch` (0-based) of `m` in `direction`, with every patch it
// runs on through: its outcome, and when it can be made, what it changes (below).
SplitResult planSplit(const Model& m, int32_t patch, SplitDirection direction);

// The planned split's patches, and the points it frees (their numbers go to new points);
// none once it was made or when it was refused.
int32_t plannedPatches(const int32_t** patches);
int32_t plannedFreedPoints(const int32_t** points);

// Makes the planned split of the model it was planned on, in place (`m` is that model,
// or a copy of it).
void makeSplit(Model* m);

// Splits patch `patch` (0-based) of `m` in `direction`, with every patch the split runs
// on through, into `out` (which may be `m`). When refused, `out` is left as it was.
// Static scratch storage: no allocation.
SplitResult splitPatch(const Model& m, int32_t patch, SplitDirection direction, Model* out);

// The reason a refused split gives, for the user ("would make 1,030 patches, more than
// the 1,024 a model may have"); empty for kSplit.
const char* splitRefusal(const SplitResult& result, char* text, int32_t capacity);
