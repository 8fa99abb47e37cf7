#pragma once
// Zoom, pan, fit and the starting view, acting on every control point of the model. They
// change viewPlacement (and Home the angles); the view transform does the rest.
//
// A view point (x, y) here is a position in the picture plane: the pixel at column c and
// row r shows view (c - 500, r - 500), so the image centre is view (0, 0).

#include <cstdint>

#include "scene/view_transform.h"

// How far from the image centre, in view units, zoom and pan may take any control point.
// The triangle filler keeps corners in 16 bits (column and row with 500 added, depth as
// it is) and takes differences of two corners in 16 bits too: with every point within
// 16,000 of the centre, in any direction, those differences stay below 32,767 at every
// angle, and so do those of the surface, which lies inside its net.
constexpr double kViewLimit = 16000.0;

// F puts every control point within this distance of the image centre, in any direction,
// so the net stays inside the image (and its markers with it) at every angle.
constexpr double kFitRadius = 450.0;

// The control points the view acts on.
const ControlPoint* viewedPoints(int32_t* count);

// `steps` quarter steps in (positive) or out, about the view point (x, y): the model point
// shown there stays there. Steps go one at a time and stop at kMinZoomStep, kMaxZoomStep,
// or where a step would take a control point past kViewLimit (unless the view already
// reached farther, which a step then may not make worse). Returns the steps taken.
int32_t zoomViewAbout(int32_t steps, double x, double y);

// Moves the model by (dx, dy) in the picture plane, at the present zoom and angles: the
// model point under the cursor follows it. Refused (false) where it would take a control
// point past kViewLimit, as a zoom step would.
bool panView(int32_t dx, int32_t dy);

// c = the centre of the control points' bounding box; k = the largest step at which every
// control point lies within kFitRadius of it (kMaxZoomStep when they are all one point).
void fitView();

// The starting view: k = 0, c = (0, 0, 0) and both angle sources 0.
void resetView();

// For a net just opened: the starting view, fitted (fitView) when the control points, in
// the starting view, would not all lie inside the image or would span less than a
// quarter of it both across and down. So a net saved from the starting one reopens in
// the starting view, and a teapot of size 3 or a net far from the origin opens in sight.
void fitViewIfNetIsOffScale();

// The zoom step fitViewIfNetIsOffScale would give the model on screen, leaving the view as
// it is: the exports colour the surface as the filled mode shows it in the view the net
// opens in.
int32_t openingZoomStep();
