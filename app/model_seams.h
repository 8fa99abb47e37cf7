#pragma once
// The seams of the model on screen, as the viewer shows them (C) and keeps them tangent
// while dragging (T): its shared edges, their continuity, how many of each, and the links
// the tangent keeping follows. Found and measured again only when the model has changed
// since (its version), never for an unchanged model; static storage.

#include <cstdint>

#include "scene/shared_edges.h"
#include "scene/tangent_keeping.h"
#include "tessellation/seam_continuity.h"

struct ModelSeams {
    SharedEdges shared;
    Continuity continuity[kMaxSharedEdges];  // of each shared edge, with the default tolerances
    int32_t counts[kContinuityLevels];       // shared edges of each continuity
    SeamLinks links;
};

// For `model` as it is now.
const ModelSeams& currentModelSeams();

// The continuity of each shared edge with `moves` made (a drag under way), so that the
// overlay shows a seam break or stay tangent before the drop: the edges of the patches
// that a move touches are measured again, the others are as currentModelSeams has them.
const Continuity* continuityWith(const PointMove* moves, int32_t count);

// Forgets what was measured (start-up, tests).
void resetModelSeams();
