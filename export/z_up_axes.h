#pragma once
// --up z: a model whose z axis is up (the teapot sets, CAD) exported upright. The mesh's
// export axes, (x, -y, -z) of model space, turn a quarter about x to (x, z, -y): model z
// becomes glTF's and OBJ's y, up in Blender and three.js; STL, whose writer turns y up to
// z up, then gets model space as it is. A rotation, so no triangle turns inside out, and
// exact: each value only moves or changes sign.

#include <cstdint>

// Turns `count` positions and normals (x, y, z each) and the positions' bounds.
void turnModelZUp(float* positions, float* normals, int32_t count, float minimum[3], float maximum[3]);
