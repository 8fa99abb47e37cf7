// The four-sample kernel in its two forms. Both round every product and sum to float in
// the same order: per column Q = ((b0 P0 + b1 P1) + b2 P2) + b3 P3, then
// S = ((a0 Q0 + a1 Q1) + a2 Q2) + a3 Q3, then rnd. Q depends on v alone, so a patch forms
// it once per group of four v values and uses it for all 16 u values.

#include "common/exact_math.h"
#include "common/simd.h"
#include "tessellation/patch_evaluator.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif

namespace {

float coordinate(const ControlPoint& p, int c) {
    return c == 0 ? p.x : (c == 1 ? p.y : p.z);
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

#if BEZIER_HAVE_SSE2
void columnSumsSse2(const ControlPoint view[kPointCount], const Weights4& b, ColumnSums4* out) {
    const __m128 b0 = _mm_loadu_ps(b.w[0]);
    const __m128 b1 = _mm_loadu_ps(b.w[1]);
    const __m128 b2 = _mm_loadu_ps(b.w[2]);
    const __m128 b3 = _mm_loadu_ps(b.w[3]);
    for (int c = 0; c < 3; ++c)
        for (int col = 0; col < 4; ++col) {
            __m128 sum = _mm_mul_ps(b0, _mm_set1_ps(coordinate(view[col], c)));
            sum = _mm_add_ps(sum, _mm_mul_ps(b1, _mm_set1_ps(coordinate(view[4 + col], c))));
            sum = _mm_add_ps(sum, _mm_mul_ps(b2, _mm_set1_ps(coordinate(view[8 + col], c))));
            sum = _mm_add_ps(sum, _mm_mul_ps(b3, _mm_set1_ps(coordinate(view[12 + col], c))));
            _mm_storeu_ps(out->q[c][col], sum);
        }
}

void surfaceFourSse2(const ColumnSums4& q, float u, Samples4* out) {
    const __m128 uv = _mm_set1_ps(u);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 three = _mm_set1_ps(3.0f);
    const __m128 s = _mm_sub_ps(one, uv);
    const __m128 a0 = _mm_mul_ps(_mm_mul_ps(s, s), s);
    const __m128 a1 = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(three, uv), s), s);
    const __m128 a2 = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(three, uv), uv), s);
    const __m128 a3 = _mm_mul_ps(_mm_mul_ps(uv, uv), uv);
    int32_t* results[3] = {out->x, out->y, out->z};
    for (int c = 0; c < 3; ++c) {
        __m128 total = _mm_mul_ps(a0, _mm_loadu_ps(q.q[c][0]));
        total = _mm_add_ps(total, _mm_mul_ps(a1, _mm_loadu_ps(q.q[c][1])));
        total = _mm_add_ps(total, _mm_mul_ps(a2, _mm_loadu_ps(q.q[c][2])));
        total = _mm_add_ps(total, _mm_mul_ps(a3, _mm_loadu_ps(q.q[c][3])));
        // cvtps2dq: ties to even under the default rounding mode, 0x80000000 when out of range.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(results[c]), _mm_cvtps_epi32(total));
    }
}

void evaluateFourSse2(const ControlPoint view[kPointCount], float u, const Weights4& b, Samples4* out) {
    ColumnSums4 q;
    columnSumsSse2(view, b, &q);
    surfaceFourSse2(q, u, out);
}
#endif
