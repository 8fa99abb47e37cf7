#pragma once
// U and V: the patch under the cursor split at u = 1/2 or v = 1/2 (scene/patch_split.h),
// with every patch the split runs on through, as one step to undo. They read the frame
// on screen, and only a surface-quality mode's frame says which patch each pixel shows
// (raster/surface_image.h): elsewhere, with no patch under the cursor, while a point is
// held, for a patch opened alone, or past the model's limits, nothing is split and the
// title says why.

#include "scene/undo_history.h"

void splitAtU();
void splitAtV();

// The model's shape changed (a split, or one undone or redone): everything kept per
// patch or per point hears of it, and no point is chosen, placed or asked for by a typed
// entry any more (a split gives the numbers of the points it leaves unused to the points
// it makes).
void noteModelShapeChanged();
