#pragma once
// The cubic Bernstein weights at t and their derivatives, in double precision, each
// product formed left to right: what the normals of the lit surface and of the exported
// meshes are built from.

inline void bernsteinWeights(double t, double w[4], double d[4]) {
    const double s = 1.0 - t;
    w[0] = s * s * s;
    w[1] = 3.0 * t * s * s;
    w[2] = 3.0 * t * t * s;
    w[3] = t * t * t;
    d[0] = -3.0 * s * s;
    d[1] = 3.0 * s * s - 6.0 * t * s;
    d[2] = 6.0 * t * s - 3.0 * t * t;
    d[3] = 3.0 * t * t;
}
