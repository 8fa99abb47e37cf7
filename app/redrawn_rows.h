#pragma once
// Which rows a frame draws again. A frame that differs from the one before only in some
// view points (a drag, a drop) changes only the rows that the moved points' markers, and
// the nets and surfaces of the patches that hold them, reach before and after: the frame
// draws those rows again, every primitive clipped to them in the frame's order, and keeps
// the others as drawn, which are then the same bytes a whole frame would draw there.
// Anything else (the mode, the selection, the patch or point count, the colour box of a
// frame of position colours, an overlay over the surface such as the seams, any write of
// the images outside the frames) draws the whole frame.

#include <cstdint>

#include "raster/frame_image.h"
#include "raster/mesh_pass.h"

// What decides a frame besides the view points and the surface (app/model_surface.h).
struct FrameShape {
    bool filled, lit, strips;
    bool overlay;  // something is drawn over the surface (the seams): frames are drawn whole
    int32_t selected;
    ColourBox box;
};

// The rows this frame must draw, given the view points and the surface as now updated
// (kAllRows for a whole frame; empty where nothing changed).
RowBand rowsToRedraw(const FrameShape& shape);

// Whether patch `patch`'s net may reach `rows` (from the view points rowsToRedraw saw).
bool netMayReach(int32_t patch, RowBand rows);

// After the frame is drawn: what the next frame compares with.
void noteFrameDrawn(const FrameShape& shape);

// The next frame is drawn whole.
void forgetFrameDrawn();
