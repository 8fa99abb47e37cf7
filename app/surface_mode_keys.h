#pragma once
// The keys of the surface-quality modes, as actions on the interaction state (the command
// table's, app/commands.h):
// - Z, I, D: zebra, isophotes, draft; the same key again goes back to the plain shading
//   (position colours or lit, whichever was on). From the sample points they show the mode.
// - K: mean curvature, then Gaussian, then absolute, then back to the plain shading.
// - [ and ]: halve and double the shown mode's stripes or bands (2 .. 256), or its
//   curvature scale (2^-24 .. 2^24 times the one that holds 95 %), or narrow and widen
//   its draft band along its table; nothing in any other mode.
// Every mode a key shows becomes the one Space goes back to from the sample points.

void zebraKey();
void isophoteKey();
void curvatureKey();
void draftKey();
void finerKey();    // [
void coarserKey();  // ]

// L: the other plain shading, shown at once wherever the mesh is shown (leaving a
// surface-quality mode); over the sample points it is the one Space goes to.
void plainShadingKey();
