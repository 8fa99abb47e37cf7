#pragma once
// The model's surface as the frame draws it: every patch's 256 samples (the mesh
// vertices), in filled mode its edge strips, in lit mode its colours. Each patch keeps
// them from frame to frame while its 16 view points are the same bits, so that a drag
// evaluates again only the patches that hold the moved point, and the colour box comes
// from each patch's box of its kept samples (folding boxes finds the same least and
// greatest values as folding the samples: every sample is a whole number). The patches
// are shared by the worker threads (files/worker_threads.h).

#include <cstdint>

#include "raster/image_area.h"
#include "raster/lighting.h"
#include "raster/mesh_pass.h"

// Brings every patch of the model up to date with the view points of modelView: its
// samples always, its strips where `strips`, its lit colours (of the strips too, where
// `strips`) where `lit`. Sets the mesh's vertex count and the strips' patch count.
void updateModelSurface(bool strips, bool lit);

// The patches' strips as well, from the view points of the last update, if they are not
// there yet: for whatever reads them after a frame that had no use for them (the export).
void addModelStrips();

// The lit colours of the last update (where it was lit), patch after patch.
const VertexColour* modelLitColours();
const VertexColour* modelLitStripColours();

// What the mesh pass may keep of the last update: every patch's serial and the colour box
// of every vertex drawn.
const KeptSurface* keptModelSurface();

// The view points patch `patch`'s samples came from at the last update.
const ControlPoint* modelPatchView(int32_t patch);

// Where patch `patch`'s surface can draw, as last updated: its samples' (and its strips',
// where `strips`) screen rows and columns within the image, held to 1 .. 999 as point
// mode plots them where `points`; the whole image where a sample would not fit 16 bits
// (a triangle's corner then is not where the sample is).
ImageArea modelPatchSurfaceArea(int32_t patch, bool strips, bool points);

// Nothing is kept: the next update evaluates every patch (start-up, a reset of the mesh).
void forgetModelSurface();
