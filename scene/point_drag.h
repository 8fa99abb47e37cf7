#pragma once
// What a drag moves and where: the held point alone, or every chosen point with it
// (scene/point_selection.h); freely in the view plane, or along one model axis.
//
// Free, the held point goes where the view offset puts it (the view transform's inverse,
// as a lone drag always has), and every other dragged point moves by the same model
// vector, the held point's move, formed in double and added to each point's coordinates
// with one rounding. Along an axis, every dragged point's coordinate on that axis changes
// by the cursor's movement projected on the axis's direction on screen; the other two stay
// bit for bit. An axis seen end-on (its direction on screen shorter than 1/16 of its
// length) does not move.

#include <cstdint>

#include "scene/control_net.h"
#include "scene/tangent_keeping.h"
#include "scene/view_transform.h"

// `interaction.axisLock`: the model axis a drag is held to.
enum AxisLock : uint8_t {
    kAxisFree = 0,
    kAxisX = 1,
    kAxisY = 2,
    kAxisZ = 3,
};

// The model units the cursor's offset (dx, dy) moves a point along `axis` (not
// kAxisFree) in the view `map`: 0 for an axis seen end-on.
double axisTravel(const ViewMap& map, uint8_t axis, int32_t dx, int32_t dy);

// Offsets the dragged points' view points (modelView) by the drag under way.
void previewDraggedPoints();

// The dragged points' new model coordinates, from the drag as last drawn and the view as
// it is now: the held point first. Returns their count (0 when no point is held); `moves`
// has room for kMaxModelPoints.
int32_t draggedMoves(PointMove* moves);
