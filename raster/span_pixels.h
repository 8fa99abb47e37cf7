#pragma once
// The span filler's pixel loop in its two forms, inline so that the triangle walk runs it
// without a call: on the short rows of most triangles the call costs more than the pixels.
// A colour channel is the accumulator shifted right arithmetically and clamped to 0..255:
// an accumulator that the rounded-down left clip let step just below zero shows as 0, not
// as 255. The vector form gets exactly that from two saturating packs (32 -> 16 bits
// signed, then 16 -> 8 bits unsigned).

#include "common/exact_math.h"
#include "common/simd.h"
#include "raster/triangle.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

inline void spanPixelsPortableInline(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    uint32_t* pixels = frameImage.pixels + y * kImageSize;
    int32_t* depths = depthImage.depth + y * kImageSize;
    int32_t z = s.z;
    int32_t cc[3] = {s.colour[0], s.colour[1], s.colour[2]};
    for (int32_t x = x0; x < x1; ++x) {
        if (z < depths[x]) {
            uint32_t pixel = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) pixel |= static_cast<uint32_t>(clampInt(cc[ch] >> 8, 0, 255)) << (8 * ch);
            pixels[x] = pixel;
            depths[x] = z;
        }
        z = wrapAdd(z, s.dz);
        for (int ch = 0; ch < 3; ++ch) cc[ch] = wrapAdd(cc[ch], s.dColour[ch]);
    }
}

#if BEZIER_HAVE_SSE2
// Rows of a triangle lie 4,000 bytes apart, too far for the processor to see the pattern:
// a span at least kPrefetchSpan wide asks for the lines under its ends kPrefetchRows rows
// down, where the same triangle's span will most likely be. Short spans are not worth the
// requests.
constexpr int32_t kPrefetchRows = 4;
constexpr int32_t kPrefetchSpan = 16;
inline void spanPixelsSse2Inline(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    uint32_t* pixels = frameImage.pixels + y * kImageSize;
    int32_t* depths = depthImage.depth + y * kImageSize;
    if (x1 - x0 >= kPrefetchSpan && y + kPrefetchRows < kImageSize) {
        const char* lines[4] = {reinterpret_cast<const char*>(pixels + kPrefetchRows * kImageSize + x0),
                                reinterpret_cast<const char*>(pixels + kPrefetchRows * kImageSize + x1 - 1),
                                reinterpret_cast<const char*>(depths + kPrefetchRows * kImageSize + x0),
                                reinterpret_cast<const char*>(depths + kPrefetchRows * kImageSize + x1 - 1)};
        for (const char* line : lines) _mm_prefetch(line, _MM_HINT_T0);
    }
    int32_t z = s.z;
    // Lanes blue, green, red, 0: after the packs the low 32 bits are the pixel's bytes in
    // memory order.
    __m128i colour = _mm_setr_epi32(s.colour[0], s.colour[1], s.colour[2], 0);
    const __m128i step = _mm_setr_epi32(s.dColour[0], s.dColour[1], s.dColour[2], 0);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t x = x0; x < x1; ++x) {
        if (z < depths[x]) {
            const __m128i words = _mm_packs_epi32(_mm_srai_epi32(colour, 8), zero);
            const __m128i bytes = _mm_packus_epi16(words, zero);
            pixels[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
            depths[x] = z;
        }
        z = wrapAdd(z, s.dz);
        colour = _mm_add_epi32(colour, step);
    }
}
#endif
