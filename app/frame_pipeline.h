#pragma once
// One complete frame, from scratch, out of the model and the interaction state: clear,
// the view points of every model point, the nets of all patches in the model's order, the
// marker of every point once (in point number order), then every patch's surface samples,
// and in filled mode every patch's shaded mesh into the one depth image. The order
// decides what covers what and what the pick byte holds: markers cover the nets, the
// surface covers both, and every pick byte other than kNoPick left behind is a visible
// marker pixel. In a surface-quality mode the mesh also fills the surface image, and once
// it is complete every visible pixel is coloured from its patch (raster/surface_modes.h).
//
// The frame is the same bytes as one drawn on freshly cleared images, but the clears
// touch only what the previous frame drew (see raster/changed_rows.h).

#include "raster/frame_image.h"
#include "raster/mesh_pass.h"
#include "raster/surface_modes.h"
#include "scene/control_net.h"
#include "scene/model.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/patch_evaluator.h"

void renderFrame();

// The settings of the surface-quality mode `state` shows (the zebra's, for a mode that is
// none), and what the last frame drawn in one reported (all 0 after any other frame).
SurfaceModeSettings surfaceModeSettingsOf(const FrameInteraction& state);
const SurfaceModeReport& lastSurfaceModeReport();

// False only when the frame renderFrame would draw now is certainly the one it drew last
// (nothing it reads has changed since: the model points, the angles, the view's centre
// and zoom, the selection, the drag and the mode; nor were the images dirtied), so a shell may skip drawing and
// showing it.
bool frameMayHaveChanged();

// All program state back to its starting values, triangle list built (start-up, tests);
// the images count as dirtied.
void resetProgramState();
