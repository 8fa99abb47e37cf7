#pragma once
// Fills a run of 32-bit values: the frame and depth clears, once per frame each. Written
// with SSE2 stores where available, since the compiler's own vectorizer is turned off.

#include <cstdint>

#include "common/simd.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif

inline void fill32(uint32_t* destination, uint32_t value, int32_t count) {
    uint32_t* const end = destination + count;
#if BEZIER_HAVE_SSE2
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(value));
    for (; end - destination >= 16; destination += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 4), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 8), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 12), four);
    }
#endif
    for (; destination < end; ++destination) *destination = value;
}
