#pragma once
// Dragging with the seams' tangents kept (scene/tangent_keeping.h), while the interaction
// state asks for it: the frame shows the points that follow the dragged one where the
// drop will put them, and the drop moves them all as one step to undo.

#include <cstdint>

#include "scene/tangent_keeping.h"

// After the drag preview: the followers' view points, from the dragged point's preview.
void previewKeptTangents();

// The moves the frame under way previews, the dragged point first (its followers after it
// while tangents are kept); 0 when there is no drag, or nothing shows it but the point.
int32_t previewedMoves(const PointMove** moves);

// The moves of the drop under way: the dragged point (first) where its view point as
// last drawn maps back to, and its followers. Returns their count.
int32_t keptTangentDrop(PointMove* moves);
