#pragma once
// The view transform and its inverse, for one point at a time:
//
//   view = R * (s * (p - c)),  s = kViewScale * 2^(k/4)
//
// R turns about the model x axis by the angle of angleSourceX, then about the view z axis
// by that of angleSourceZ (kAngleUnit each); c is a model-space centre and k a whole
// number of quarter zoom steps. The starting view, k = 0 and c = (0, 0, 0), gives the bits
// of the plain view R * (3 * p): p - 0 and 3 * 1 are exact.
//
// Every later stage sees only view points; the drop of a dragged point maps back through
// modelOf.

#include <bit>
#include <cstdint>

#include "scene/control_net.h"

constexpr float kViewScale = 3.0f;  // the scale at zoom 1
// pi/256 rounded toward zero: one unit in the last place below the nearest float, so a
// quarter turn (128 units) falls about 7.5e-8 radian short of pi/2.
constexpr float kAngleUnit = std::bit_cast<float>(0x3C490FDAu);

// Sines and cosines of the two view angles, formed in double and stored as float.
struct ViewRotation {
    float cx, sx, cz, sz;
};
ViewRotation viewRotation(int32_t angleSourceX, int32_t angleSourceZ);

// Where the view looks and how closely. No padding: the frame loop compares it bytewise.
struct ViewPlacement {
    double centreX, centreY, centreZ;  // c, model space: shown at the image centre
    int32_t zoomStep;                  // k, kMinZoomStep..kMaxZoomStep: zoom = 2^(k/4)
    int32_t unused;                    // 0
};
static_assert(sizeof(ViewPlacement) == 3 * sizeof(double) + 2 * sizeof(int32_t));

// Zoom from 2^-160 to 2^160: wide enough to fit any net of finite floats into the image,
// from spans of the smallest float to spans of the largest. How far a step may go for a
// given net is the business of scene/view_navigation.
constexpr int32_t kMinZoomStep = -640;
constexpr int32_t kMaxZoomStep = 640;

extern ViewPlacement viewPlacement;

// The starting view: k = 0, c = (0, 0, 0). The angles are the interaction state's.
void resetViewPlacement();

// kViewScale * 2^(k/4), from exact powers of two and three constants, so every build gets
// the same value and k steps in and k out return exactly.
double viewScale(int32_t zoomStep);

// Everything the map of one point needs.
struct ViewMap {
    ViewRotation rotation;
    double scale;                      // s
    double centreX, centreY, centreZ;  // c
};

ViewMap viewMapOf(const ViewPlacement& placement, int32_t angleSourceX, int32_t angleSourceZ);
// With the interaction state's angles and viewPlacement.
ViewMap currentViewMap();

// The forward map. Each formula is evaluated in double and rounded to float once, when
// stored; p - c is formed in double.
ControlPoint viewOf(const ViewMap& map, const ControlPoint& model);

// Its inverse, for a dropped point: divide by s (rounded to float, as a float division
// would), undo the z turn (rounded to float), undo the x turn and add c (rounded once).
ControlPoint modelOf(const ViewMap& map, const ControlPoint& view);

// A view-space direction turned back into model space, in double, unscaled: R^-1 * d.
void unrotate(const ViewRotation& rotation, double x, double y, double z, double model[3]);

// Every point of the model to its view point (scene/model.h, modelView).
void transformControlPoints();
// Offsets the selected view point by the drag while a drag is under way.
void applyDragPreview();
// Turns the selected point's view point, as last drawn, back into model space and stores
// it: every patch that uses the point follows.
void commitDrag();
