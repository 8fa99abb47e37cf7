#pragma once
// What a frame draws again. A frame that differs from the one before only in some view
// points (a drag, a drop) changes only the area that the moved points' markers, and the
// nets and surfaces of the patches that hold them, reach before and after: the frame
// draws the rows and, in filled mode, the columns of the box around them again, every
// primitive clipped to it in the frame's order, and keeps the rest as drawn, which is
// then the same bytes a whole frame would draw there. Point frames draw whole rows: their
// primitives are cheap, and the columns would only cost the keeping of the rest of the
// rows. A filled frame that draws every patch of a model of several again is drawn
// whole. Anything else (the mode, the selection, the patch or point count, the colour box
// of a frame of position colours, an overlay over the surface such as the seams, any
// write of the images outside the frames) draws the whole frame.

#include <cstdint>

#include "raster/image_area.h"
#include "raster/mesh_pass.h"

// What decides a frame besides the view points and the surface (app/model_surface.h).
struct FrameShape {
    bool filled, lit, strips;
    bool overlay;  // something is drawn over the surface (the seams, the Shift box): frames are drawn whole
    int32_t selected;
    uint32_t selectionVersion;  // the chosen points' markers (scene/point_selection.h)
    ColourBox box;
};

// What this frame must draw, given the view points and the surface as now updated
// (kWholeImage for a whole frame; no rows where nothing changed).
ImageArea areaToRedraw(const FrameShape& shape);

// Whether patch `patch`'s net may reach `area` (from the view points areaToRedraw saw).
bool netMayReach(int32_t patch, const ImageArea& area);

// After the frame is drawn: what the next frame compares with.
void noteFrameDrawn(const FrameShape& shape);

// The next frame is drawn whole.
void forgetFrameDrawn();
