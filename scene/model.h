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
