#include "tessellation/patch_evaluator.h"

#include "common/simd.h"
#include "tessellation/grid_mesh.h"

namespace {

constexpr float kStep = 1.0f / kSamples;  // exactly 0.0625

}  // namespace

// Every sample is a mesh vertex, so the export always holds the surface on screen. A
// float holds each exactly: rnd of a float at or beyond 2^24 is that float itself.
void emitFour(uint32_t first, const Samples4& s) {
    for (int lane = 0; lane < 4; ++lane) {
        gridMesh.vertices[first + lane] = MeshVertex{static_cast<float>(s.x[lane]), static_cast<float>(s.y[lane]),
                                                     static_cast<float>(s.z[lane])};
    }
}

void evaluateFour(const ControlPoint view[kPointCount], float u, const Weights4& b, Samples4* out) {
#if BEZIER_HAVE_SSE2
    evaluateFourSse2(view, u, b, out);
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

void evaluatePatch(int32_t patch) {
    gridMesh.vertexCount = static_cast<uint32_t>(patch) * kVertexCount;
    float u = kStep;
    const float vStep = 4.0f * kStep;
    for (int i = 0; i < kSamples; ++i) {
        float v[4] = {0.0f, kStep, 2.0f * kStep, 3.0f * kStep};
        for (int m = 0; m < 4; ++m) {
            const Weights4 b = cubicWeights(v);
            Samples4 samples;
            evaluateFour(controlNet.view, u, b, &samples);
            emitFour(gridMesh.vertexCount, samples);
            gridMesh.vertexCount += 4;
            for (float& lane : v) lane += vStep;
        }
        u += kStep;
    }
}
