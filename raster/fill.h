#pragma once
// Fills a run of 32-bit or 16-bit values: the frame and depth clears, once per frame
// each, and the surface image's patch plane. Written with SSE2 stores where available,
// since the compiler's own vectorizer is turned off.

#include <cstdint>

#include "common/simd.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif

template <typename Value>
inline void fillValues(Value* destination, Value value, int32_t count) {
    static_assert(sizeof(Value) == 4 || sizeof(Value) == 2);
    Value* const end = destination + count;
#if BEZIER_HAVE_SSE2
    constexpr int32_t kPerStore = 16 / sizeof(Value);
    const __m128i pattern = sizeof(Value) == 4 ? _mm_set1_epi32(static_cast<int32_t>(value))
                                               : _mm_set1_epi16(static_cast<int16_t>(value));
    for (; end - destination >= 4 * kPerStore; destination += 4 * kPerStore) {
        for (int32_t k = 0; k < 4; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k * kPerStore), pattern);
    }
#endif
    for (; destination < end; ++destination) *destination = value;
}

inline void fill32(uint32_t* destination, uint32_t value, int32_t count) { fillValues(destination, value, count); }
inline void fill16(uint16_t* destination, uint16_t value, int32_t count) { fillValues(destination, value, count); }
