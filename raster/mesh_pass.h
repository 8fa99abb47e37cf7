#pragma once
// The shaded mesh of filled mode: every vertex is coloured by its place in the mesh's
// bounding box (red follows x, green y, blue depth) and the 450 triangles are filled in
// list order against a freshly cleared depth image.

#include "raster/triangle.h"

// 1/255 correctly rounded to float: within the processor estimate's error bound, and the
// same bits on every processor, which the reciprocal-estimate instruction is not.
constexpr float kReciprocal255 = 1.0f / 255.0f;

void drawFilledMesh();
