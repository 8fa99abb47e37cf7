#pragma once
// A model: one or more bicubic patches that share control points. The distinct control
// points live once in `points`; each patch names its 16 by number (k = 4 * row + column,
// as in a ControlNet). Points that are one point in the file (the same number in an
// index-format table, bit-identical coordinates in a patch-format file of two or more
// patches) are one entry here, so a drag moves every patch that uses it and seams stay
// closed. The one-patch net is a model of one patch whose points are 0..15 in order.

#include <cstdint>

#include "scene/control_net.h"

constexpr int32_t kMaxPatches = 1024;
constexpr int32_t kMaxModelPoints = kMaxPatches * kPointCount;

struct Model {
    int32_t patchCount;                              // 1 .. kMaxPatches
    int32_t pointCount;                              // distinct points, 1 .. kMaxModelPoints
    ControlPoint points[kMaxModelPoints];            // model space; changed only by drops (and undo)
    int32_t patchPoints[kMaxPatches][kPointCount];   // each patch's point numbers, 0 .. pointCount-1
};

// The model on screen. Static storage; it starts as the built-in net.
extern Model model;

// The view point of every distinct point, rebuilt at the start of every frame from
// `model.points` (the drag preview applied to the selected one); between frames, as last
// drawn, which is where a drop reads the dropped point.
struct ModelView {
    ControlPoint points[kMaxModelPoints];
};
extern ModelView modelView;

// Raised by every change of `model` (drops, installModel, resetModel, and whoever else
// writes it, through noteModelChanged), so that a frame loop can tell in one comparison
// whether the model may have changed since it last drew it.
extern uint32_t modelVersion;
void noteModelChanged();

// The built-in net as a model of one patch, points 0..15 in order (start-up, tests).
void resetModel();

// The built-in net's 16 points, as the program starts with them.
const ControlPoint* startingNetPoints();

// True when `m` is a model that can be shown: 1 .. kMaxPatches patches, 1 ..
// kMaxModelPoints points, every patch point number below pointCount.
bool validModel(const Model& m);

// Copies what a model is: its counts, and the points and patches they cover.
void copyModel(const Model& from, Model* to);

// Whether two models are the same, bit for bit, within their counts.
bool sameModel(const Model& a, const Model& b);

// Makes `loaded` the model on screen (the call for whoever reads a model file): copies
// it, ends any selection or drag without committing it, and notes the change. Returns
// false, changing nothing, when `loaded` is not valid.
bool installModel(const Model& loaded);

// Gathers the 16 view points of patch `patch` into the control net's scratch view, as the
// net, the markers and the evaluator of one patch read them.
void gatherPatchView(int32_t patch);
