#include "tessellation/seam_strips.h"

#include "tessellation/patch_evaluator.h"

SeamStrips seamStrips;

namespace {

constexpr float kStep = 1.0f / kSamples;  // exactly 0.0625
constexpr uint16_t kColumn = kVertexCount;               // (0, j/16): 256 + j
constexpr uint16_t kRow = kVertexCount + kSamples;       // ((i + 1)/16, 1): 272 + i
constexpr uint16_t kCorner = kVertexCount + 2 * kSamples;  // (0, 1): 288

// The vertex at u index i (u = i/16) and v index j (v = j/16), 0 .. 16 each.
constexpr uint16_t vertexAt(int i, int j) {
    if (i == 0) return static_cast<uint16_t>(j == kSamples ? kCorner : kColumn + j);
    if (j == kSamples) return static_cast<uint16_t>(kRow + i - 1);
    return static_cast<uint16_t>(kSamples * (i - 1) + j);
}

struct StripTable {
    MeshTriangle triangles[kStripTriangleCount];
};

constexpr StripTable buildStripTable() {
    StripTable table{};
    int count = 0;
    auto quad = [&](int i, int j) {
        const uint16_t a = vertexAt(i, j), dv = vertexAt(i, j + 1), du = vertexAt(i + 1, j), both = vertexAt(i + 1, j + 1);
        table.triangles[count++] = MeshTriangle{{a, dv, du}};
        table.triangles[count++] = MeshTriangle{{du, both, dv}};
    };
    for (int j = 0; j < kSamples; ++j) quad(0, j);        // the column, the corner quad last
    for (int i = 1; i < kSamples; ++i) quad(i, kSamples - 1);  // the row
    return table;
}

constexpr StripTable kStripTable = buildStripTable();

MeshVertex vertexOf(const Samples4& samples, int lane) {
    return MeshVertex{static_cast<float>(samples.x[lane]), static_cast<float>(samples.y[lane]),
                      static_cast<float>(samples.z[lane])};
}

}  // namespace

const MeshTriangle* const stripTriangles = kStripTable.triangles;

void stripParameters(int s, float* u, float* v) {
    if (s < kSamples) {
        *u = 0.0f;
        *v = static_cast<float>(s) * kStep;
    } else if (s < 2 * kSamples) {
        *u = static_cast<float>(s - kSamples + 1) * kStep;
        *v = 1.0f;
    } else {
        *u = 0.0f;
        *v = 1.0f;
    }
}

void evaluateStripSamples(const ControlPoint view[kPointCount], MeshVertex samples[kStripVertexCount]) {
    // The column four v values at a time, as the grid's columns; the row and the corner
    // one sample a call, the kernel's four lanes all at v = 1.
    float v[4] = {0.0f, kStep, 2.0f * kStep, 3.0f * kStep};
    for (int m = 0; m < 4; ++m) {
        const Weights4 b = cubicWeights(v);
        Samples4 four;
        evaluateFour(view, 0.0f, b, &four);
        for (int lane = 0; lane < 4; ++lane) samples[4 * m + lane] = vertexOf(four, lane);
        for (float& lane : v) lane += 4.0f * kStep;
    }
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const Weights4 top = cubicWeights(ones);
    for (int s = kSamples; s < kStripVertexCount; ++s) {
        float u, unused;
        stripParameters(s, &u, &unused);
        Samples4 four;
        evaluateFour(view, u, top, &four);
        samples[s] = vertexOf(four, 0);
    }
}

void evaluateStrips(int32_t patch) {
    evaluateStripSamples(controlNet.view, seamStrips.vertices + patch * kStripVertexCount);
    seamStrips.patchCount = patch + 1;
}

void resetStrips() { seamStrips.patchCount = 0; }
