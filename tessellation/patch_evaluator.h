#pragma once
// Evaluates the bicubic Bezier patch of the 16 view points on the 16 x 16 grid,
// u = 1/16 .. 16/16 and v = 0 .. 15/16, four v values at a time. Every product and sum is
// rounded to float in a fixed order, and each sample is rounded to whole units (rnd).
// Every sample becomes a mesh vertex, which point mode plots (raster/frame_image.h).

#include <cstdint>

#include "scene/control_net.h"
#include "tessellation/grid_mesh.h"

// Bernstein weights of four parameter values.
struct Weights4 {
    float w[4][4];  // w[k][lane]: (1-t)^3, 3t(1-t)^2, 3t^2(1-t), t^3
};
Weights4 cubicWeights(const float t[4]);

// Four samples: one u value, four v values.
struct Samples4 {
    int32_t x[4], y[4], z[4];
};

// The four-sample kernel, in both arithmetic paths (the vector one only where SSE2 or
// WebAssembly SIMD is: BEZIER_HAVE_VECTOR_PATH).
void evaluateFourPortable(const ControlPoint view[kPointCount], float u, const Weights4& b,
                          Samples4* out);
void evaluateFourVector(const ControlPoint view[kPointCount], float u, const Weights4& b,
                        Samples4* out);

// The kernel in its two halves: the sums over the rows of each column (which depend on
// the v values alone), then the sum over the columns at one u and the rounding. Both
// paths' evaluateFour is the one half after the other.
struct ColumnSums4 {
    float q[3][4][4];  // [coordinate x, y, z][column][lane]
};
void columnSumsPortable(const ControlPoint view[kPointCount], const Weights4& b, ColumnSums4* out);
void surfaceFourPortable(const ColumnSums4& q, float u, Samples4* out);
void columnSumsVector(const ControlPoint view[kPointCount], const Weights4& b, ColumnSums4* out);
void surfaceFourVector(const ColumnSums4& q, float u, Samples4* out);

// The kernel of the build's arithmetic path.
void evaluateFour(const ControlPoint view[kPointCount], float u, const Weights4& b, Samples4* out);

// The least and greatest of each coordinate (x, y, z) of a patch's samples.
struct SampleBox {
    float lo[3], hi[3];
};

// A patch's 256 samples from its column sums at the four groups of v values (group m:
// the v values 4m .. 4m + 3), vertex n = 16 i + j at the i-th u value and the j-th v
// value, and their box.
void patchSamplesPortable(const ColumnSums4 sums[4], MeshVertex samples[kVertexCount], SampleBox* box);
void patchSamplesVector(const ColumnSums4 sums[4], MeshVertex samples[kVertexCount], SampleBox* box);

// The 256 samples of the patch of these view points, as above, and their box.
void evaluatePatchSamples(const ControlPoint view[kPointCount], MeshVertex samples[kVertexCount], SampleBox* box);

// Evaluates the control net's 16 view points as patch `patch` of the model: its samples
// become vertices 256 * patch .. 256 * patch + 255, and vertexCount ends one past them.
void evaluatePatch(int32_t patch = 0);
