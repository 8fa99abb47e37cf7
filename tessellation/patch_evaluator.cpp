#include "tessellation/patch_evaluator.h"

#include "common/simd.h"
#include "tessellation/grid_mesh.h"

namespace {

constexpr float kStep = 1.0f / kSamples;  // exactly 0.0625

}  // namespace

void evaluateFour(const ControlPoint view[kPointCount], float u, const Weights4& b, Samples4* out) {
#if BEZIER_HAVE_VECTOR_PATH
    evaluateFourVector(view, u, b, out);
#else
    evaluateFourPortable(view, u, b, out);
#endif
}

Weights4 cubicWeights(const float t[4]) {
    // All values are multiples of 1/4096 here, so every product is exact.
    Weights4 w;
    for (int lane = 0; lane < 4; ++lane) {
        const float s = 1.0f - t[lane];
        w.w[0][lane] = s * s * s;
        w.w[1][lane] = 3.0f * t[lane] * s * s;
        w.w[2][lane] = 3.0f * t[lane] * t[lane] * s;
        w.w[3][lane] = t[lane] * t[lane] * t[lane];
    }
    return w;
}

void evaluatePatchSamples(const ControlPoint view[kPointCount], MeshVertex samples[kVertexCount], SampleBox* box) {
    // The sums over the rows once per group of four v values, then every u value.
    ColumnSums4 sums[4];
    float v[4] = {0.0f, kStep, 2.0f * kStep, 3.0f * kStep};
    const float vStep = 4.0f * kStep;
    for (int m = 0; m < 4; ++m) {
        const Weights4 b = cubicWeights(v);
#if BEZIER_HAVE_VECTOR_PATH
        columnSumsVector(view, b, &sums[m]);
#else
        columnSumsPortable(view, b, &sums[m]);
#endif
        for (float& lane : v) lane += vStep;
    }
#if BEZIER_HAVE_VECTOR_PATH
    patchSamplesVector(sums, samples, box);
#else
    patchSamplesPortable(sums, samples, box);
#endif
}

void evaluatePatch(int32_t patch) {
    MeshVertex* const samples = gridMesh.vertices + patch * kVertexCount;
    SampleBox box;
    evaluatePatchSamples(controlNet.view, samples, &box);
    gridMesh.vertexCount = static_cast<uint32_t>(patch + 1) * kVertexCount;
}
