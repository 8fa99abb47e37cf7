// The four-sample kernel and a patch's samples in both arithmetic paths, the vector one
// written once for SSE2 and WebAssembly SIMD. Both round every product and sum to float
// in the same order: per column Q = ((b0 P0 + b1 P1) + b2 P2) + b3 P3, then
// S = ((a0 Q0 + a1 Q1) + a2 Q2) + a3 Q3, then rnd. Q depends on v alone, so a patch forms
// it once per group of four v values and uses it for all 16 u values.

#include <algorithm>

#include "common/exact_math.h"
#include "common/simd.h"
#include "tessellation/patch_evaluator.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif
#if BEZIER_HAVE_WASM_SIMD
#include <wasm_simd128.h>
#endif

namespace {

float coordinate(const ControlPoint& p, int c) {
    return c == 0 ? p.x : (c == 1 ? p.y : p.z);
}

constexpr float kStep = 1.0f / kSamples;  // exactly 0.0625

// The box of whole-number samples, kept in integers: their conversions to float keep
// their order, so the least and greatest floats are those of the least and greatest.
void boxFromWhole(const int32_t lo[3], const int32_t hi[3], SampleBox* box) {
    for (int c = 0; c < 3; ++c) {
        box->lo[c] = static_cast<float>(lo[c]);
        box->hi[c] = static_cast<float>(hi[c]);
    }
}

}  // namespace

void columnSumsPortable(const ControlPoint view[kPointCount], const Weights4& b, ColumnSums4* out) {
    for (int c = 0; c < 3; ++c)
        for (int col = 0; col < 4; ++col)
            for (int lane = 0; lane < 4; ++lane) {
                float sum = b.w[0][lane] * coordinate(view[col], c);
                sum = sum + b.w[1][lane] * coordinate(view[4 + col], c);
                sum = sum + b.w[2][lane] * coordinate(view[8 + col], c);
                sum = sum + b.w[3][lane] * coordinate(view[12 + col], c);
                out->q[c][col][lane] = sum;
            }
}

void surfaceFourPortable(const ColumnSums4& q, float u, Samples4* out) {
    const float uLanes[4] = {u, u, u, u};
    const Weights4 a = cubicWeights(uLanes);
    int32_t* results[3] = {out->x, out->y, out->z};
    for (int c = 0; c < 3; ++c) {
        for (int lane = 0; lane < 4; ++lane) {
            float s = a.w[0][lane] * q.q[c][0][lane];
            s = s + a.w[1][lane] * q.q[c][1][lane];
            s = s + a.w[2][lane] * q.q[c][2][lane];
            s = s + a.w[3][lane] * q.q[c][3][lane];
            results[c][lane] = roundToInt32(s);
        }
    }
}

void evaluateFourPortable(const ControlPoint view[kPointCount], float u, const Weights4& b, Samples4* out) {
    ColumnSums4 q;
    columnSumsPortable(view, b, &q);
    surfaceFourPortable(q, u, out);
}

void patchSamplesPortable(const ColumnSums4 sums[4], MeshVertex samples[kVertexCount], SampleBox* box) {
    int32_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    float u = kStep;
    for (int i = 0; i < kSamples; ++i) {
        for (int m = 0; m < 4; ++m) {
            Samples4 four;
            surfaceFourPortable(sums[m], u, &four);
            const int32_t* const coordinates[3] = {four.x, four.y, four.z};
            for (int lane = 0; lane < 4; ++lane) {
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], coordinates[c][lane]);
                    hi[c] = std::max(hi[c], coordinates[c][lane]);
                }
                // A float holds each exactly: rnd of a float at or beyond 2^24 is that float itself.
                samples[kSamples * i + 4 * m + lane] = MeshVertex{
                    static_cast<float>(four.x[lane]), static_cast<float>(four.y[lane]), static_cast<float>(four.z[lane])};
            }
        }
        u += kStep;
    }
    boxFromWhole(lo, hi, box);
}

#if BEZIER_HAVE_VECTOR_PATH
namespace {

// Four float lanes and four integer lanes, in the build's vector instructions: every
// operation rounds each lane as the scalar one would.
#if BEZIER_HAVE_SSE2
using Lanes = __m128;
using WholeLanes = __m128i;
inline Lanes splat(float v) { return _mm_set1_ps(v); }
inline Lanes load(const float* p) { return _mm_loadu_ps(p); }
inline void store(float* p, Lanes v) { _mm_storeu_ps(p, v); }
inline void storeWhole(int32_t* p, WholeLanes v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline Lanes mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
inline Lanes add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
inline Lanes sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
// Exact on the converted samples: no NaN, no -0.
inline Lanes least(Lanes a, Lanes b) { return _mm_min_ps(a, b); }
inline Lanes greatest(Lanes a, Lanes b) { return _mm_max_ps(a, b); }
// cvtps2dq: ties to even under the default rounding mode, 0x80000000 when out of range.
inline WholeLanes rounded(Lanes v) { return _mm_cvtps_epi32(v); }
inline Lanes toFloat(WholeLanes v) { return _mm_cvtepi32_ps(v); }

// Four vertices x y z, x y z, ... in three stores.
inline void storeVertices(Lanes x, Lanes y, Lanes z, float* out) {
    const __m128 xyLow = _mm_unpacklo_ps(x, y);                             // x0 y0 x1 y1
    const __m128 xyHigh = _mm_unpackhi_ps(x, y);                            // x2 y2 x3 y3
    const __m128 zx = _mm_shuffle_ps(z, xyLow, _MM_SHUFFLE(2, 2, 0, 0));    // z0 z0 x1 x1
    const __m128 yz = _mm_shuffle_ps(xyLow, z, _MM_SHUFFLE(1, 1, 3, 3));    // y1 y1 z1 z1
    const __m128 zx3 = _mm_shuffle_ps(z, xyHigh, _MM_SHUFFLE(2, 2, 2, 2));  // z2 z2 x3 x3
    const __m128 yz3 = _mm_shuffle_ps(xyHigh, z, _MM_SHUFFLE(3, 3, 3, 3));  // y3 y3 z3 z3
    _mm_storeu_ps(out, _mm_shuffle_ps(xyLow, zx, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(yz, xyHigh, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(zx3, yz3, _MM_SHUFFLE(2, 0, 2, 0)));
}
#else
using Lanes = v128_t;
using WholeLanes = v128_t;
inline Lanes splat(float v) { return wasm_f32x4_splat(v); }
inline Lanes load(const float* p) { return wasm_v128_load(p); }
inline void store(float* p, Lanes v) { wasm_v128_store(p, v); }
inline void storeWhole(int32_t* p, WholeLanes v) { wasm_v128_store(p, v); }
inline Lanes mul(Lanes a, Lanes b) { return wasm_f32x4_mul(a, b); }
inline Lanes add(Lanes a, Lanes b) { return wasm_f32x4_add(a, b); }
inline Lanes sub(Lanes a, Lanes b) { return wasm_f32x4_sub(a, b); }
// b < a ? b : a, and the other way round, as std::min and std::max.
inline Lanes least(Lanes a, Lanes b) { return wasm_f32x4_pmin(a, b); }
inline Lanes greatest(Lanes a, Lanes b) { return wasm_f32x4_pmax(a, b); }
inline WholeLanes rounded(Lanes v) { return roundToInt32x4(v); }
inline Lanes toFloat(WholeLanes v) { return wasm_f32x4_convert_i32x4(v); }

// Four vertices x y z, x y z, ... in three stores.
inline void storeVertices(Lanes x, Lanes y, Lanes z, float* out) {
    const v128_t xyLow = wasm_i32x4_shuffle(x, y, 0, 4, 1, 5);   // x0 y0 x1 y1
    const v128_t xyHigh = wasm_i32x4_shuffle(x, y, 2, 6, 3, 7);  // x2 y2 x3 y3
    const v128_t yz = wasm_i32x4_shuffle(y, z, 1, 5, 2, 6);      // y1 z1 y2 z2
    wasm_v128_store(out, wasm_i32x4_shuffle(xyLow, z, 0, 1, 4, 2));
    wasm_v128_store(out + 4, wasm_i32x4_shuffle(yz, xyHigh, 0, 1, 4, 2));
    wasm_v128_store(out + 8, wasm_i32x4_shuffle(xyHigh, z, 6, 2, 3, 7));
}
#endif

// The Bernstein weights of u, as cubicWeights forms them, each in every lane.
inline void weightLanes(float u, Lanes a[4]) {
    const Lanes uv = splat(u);
    const Lanes three = splat(3.0f);
    const Lanes s = sub(splat(1.0f), uv);
    a[0] = mul(mul(s, s), s);
    a[1] = mul(mul(mul(three, uv), s), s);
    a[2] = mul(mul(mul(three, uv), uv), s);
    a[3] = mul(mul(uv, uv), uv);
}

// The sums over the columns at one u (its weights a0 .. a3 in every lane), rounded.
inline void surfaceLanes(const ColumnSums4& q, const Lanes a[4], WholeLanes result[3]) {
    for (int c = 0; c < 3; ++c) {
        Lanes total = mul(a[0], load(q.q[c][0]));
        total = add(total, mul(a[1], load(q.q[c][1])));
        total = add(total, mul(a[2], load(q.q[c][2])));
        total = add(total, mul(a[3], load(q.q[c][3])));
        result[c] = rounded(total);
    }
}

}  // namespace

void columnSumsVector(const ControlPoint view[kPointCount], const Weights4& b, ColumnSums4* out) {
    const Lanes b0 = load(b.w[0]);
    const Lanes b1 = load(b.w[1]);
    const Lanes b2 = load(b.w[2]);
    const Lanes b3 = load(b.w[3]);
    for (int c = 0; c < 3; ++c)
        for (int col = 0; col < 4; ++col) {
            Lanes sum = mul(b0, splat(coordinate(view[col], c)));
            sum = add(sum, mul(b1, splat(coordinate(view[4 + col], c))));
            sum = add(sum, mul(b2, splat(coordinate(view[8 + col], c))));
            sum = add(sum, mul(b3, splat(coordinate(view[12 + col], c))));
            store(out->q[c][col], sum);
        }
}

void surfaceFourVector(const ColumnSums4& q, float u, Samples4* out) {
    Lanes a[4];
    WholeLanes result[3];
    weightLanes(u, a);
    surfaceLanes(q, a, result);
    storeWhole(out->x, result[0]);
    storeWhole(out->y, result[1]);
    storeWhole(out->z, result[2]);
}

void evaluateFourVector(const ControlPoint view[kPointCount], float u, const Weights4& b, Samples4* out) {
    ColumnSums4 q;
    columnSumsVector(view, b, &q);
    surfaceFourVector(q, u, out);
}

void patchSamplesVector(const ColumnSums4 sums[4], MeshVertex samples[kVertexCount], SampleBox* box) {
    Lanes lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = splat(2147483648.0f);
        hi[c] = splat(-2147483648.0f);
    }
    float u = kStep;
    for (int i = 0; i < kSamples; ++i) {
        Lanes a[4];
        weightLanes(u, a);
        for (int m = 0; m < 4; ++m) {
            WholeLanes whole[3];
            surfaceLanes(sums[m], a, whole);
            const Lanes coordinates[3] = {toFloat(whole[0]), toFloat(whole[1]), toFloat(whole[2])};
            for (int c = 0; c < 3; ++c) {
                lo[c] = least(lo[c], coordinates[c]);
                hi[c] = greatest(hi[c], coordinates[c]);
            }
            storeVertices(coordinates[0], coordinates[1], coordinates[2], &samples[kSamples * i + 4 * m].x);
        }
        u += kStep;
    }
    for (int c = 0; c < 3; ++c) {
        float l[4], h[4];
        store(l, lo[c]);
        store(h, hi[c]);
        box->lo[c] = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
        box->hi[c] = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
    }
}
#endif
