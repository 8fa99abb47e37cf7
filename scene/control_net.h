#pragma once
// Control points and the interaction state the input handlers fill.
// The points themselves live in the model (scene/model.h); a ControlNet is the 16 view
// points of the one patch being drawn or evaluated.
//
// Model space is where the user's edits live. View space is model space taken relative to
// the view's centre, scaled by kViewScale times the zoom, and rotated about the x axis,
// then about the z axis (scene/view_transform.h); view x runs right and view y
// runs down on screen, view z grows away from the viewer's picture plane (smaller depth
// is nearer in the rasteriser). Point index k = 4 * row + column: a row of the net runs
// along the patch's u direction, a column along v.

#include <cmath>
#include <cstdint>

struct ControlPoint {
    float x, y, z;
};

// False for a point a net file could not hold (an infinite or NaN coordinate).
inline bool isFinitePoint(const ControlPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

constexpr int kPointCount = 16;

struct ControlNet {
    ControlPoint view[kPointCount];  // one patch's view points, gathered from the model's
};

// `selected` when no point is held.
constexpr int32_t kNoSelection = -1;

// What the frame shows of the surface: its 256 sample points, or the shaded mesh coloured
// by position or lit by a headlight, or one of the surface-quality modes that colour
// each visible pixel from the patch there (raster/surface_modes.h). A further way of
// drawing it is one more value.
enum class DisplayMode : uint8_t {
    kSamplePoints,
    kPositionColours,
    kLit,
    kZebra,
    kIsophotes,
    kMeanCurvature,
    kGaussianCurvature,
    kAbsoluteCurvature,
    kDraft,
};

// Whether a mode is one of the surface-quality modes.
constexpr bool isSurfaceQualityMode(DisplayMode m) { return m >= DisplayMode::kZebra; }

// The interaction state a frame is drawn from. A frame that may differ from the last one
// is told by comparing the whole of it, byte for byte (app/frame_pipeline.h): a field
// added here is compared with no further change, and one that does not decide the frame
// belongs in InteractionState below. No padding, so that the bytes are the values.
struct FrameInteraction {
    int32_t angleSourceZ;  // cursor x AND 0x1FF: angle about view z, in kAngleUnit
    int32_t angleSourceX;  // cursor y AND 0x1FF: angle about x, in kAngleUnit
    int32_t selected;      // model point held by the left button, or kNoSelection
    int32_t pressX;        // client position of the left press
    int32_t pressY;
    int32_t currentX;      // client position of the latest movement while selected
    int32_t currentY;
    uint8_t dragging;      // 1 once the cursor moved while a point is selected
    DisplayMode mode;      // what is drawn of the surface
    // The shaded mode that sample points switch to: the last one shown, or the one chosen
    // while the points were shown.
    DisplayMode shadedMode;
    // The plain shading (position colours or lit) that a surface-quality mode's key goes
    // back to when pressed again.
    DisplayMode plainMode;
    // The surface-quality modes' settings, each kept while another mode is shown.
    uint8_t zebraStripesLog2;    // zebra: 2^n stripes, n = 1..8
    uint8_t isophoteBandsLog2;   // isophotes: 2^n bands, n = 1..8
    int8_t curvatureScaleShift;  // curvature: the scale is 2^shift times its 95 % power of two
    uint8_t draftStep;           // draft: the band's half-width, an entry of kDraftTenths
    uint8_t seamsShown;    // 1 while the shared edges are drawn over the surface in their continuity's colours
    uint8_t keepTangents;  // 1 while a drag moves the points that keep the seams tangent
    uint8_t axisLock;      // the model axis a drag is held to (scene/point_drag.h), or 0
    uint8_t boxing;        // 1 while a Shift drag draws the box from the press to the current position
};
static_assert(sizeof(FrameInteraction) == 10 * sizeof(int32_t));

struct InteractionState : FrameInteraction {
    uint8_t rotating;      // 1 while mouse movement sets the angle sources
};

extern ControlNet controlNet;
extern InteractionState interaction;

// Puts the control net's scratch view and the starting interaction state back
// (scene/scene_reset.h puts the whole scene back).
void resetInteraction();
