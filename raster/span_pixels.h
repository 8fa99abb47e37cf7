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
// Spans at least this wide go four pixels at a time. Measured against the one-pixel loop
// with 8, 12 and 16 (bench/README.md): 16 was best on every frame, and shorter spans,
// most of those of the start-up view, gain nothing from the lanes' set-up.
constexpr int32_t kFourLaneSpan = 16;

// Pixels x0 .. x1 - 1 one at a time, from depth z and the colour accumulators in s.
inline void spanPixelsOneAtATime(uint32_t* pixels, int32_t* depths, int32_t x0, int32_t x1, int32_t z,
                                 const SpanSteps& s) {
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

// Four pixels x .. x + 3 of one row at once. Lane i holds pixel x + i: its depth and
// colour accumulators are the span's start plus (x - x0 + i) steps, exact in wrapping
// integers, so each lane has the very values the one-pixel loop would reach. A lane is
// written where its depth passes and it lies before x1; the others are blended back
// from what the row held, so the 16-byte stores change nothing outside the span. The
// caller keeps x + 3 inside the row.
struct FourLanes {
    __m128i z, blue, green, red;
    __m128i dz, dBlue, dGreen, dRed;
};

inline __m128i laneSteps(int32_t start, int32_t step) {
    return _mm_setr_epi32(start, wrapAdd(start, step), wrapAdd(start, wrapMul(step, 2)),
                          wrapAdd(start, wrapMul(step, 3)));
}

inline FourLanes startFourLanes(int32_t z, const int32_t colour[3], const SpanSteps& s) {
    FourLanes l;
    l.z = laneSteps(z, s.dz);
    l.blue = laneSteps(colour[0], s.dColour[0]);
    l.green = laneSteps(colour[1], s.dColour[1]);
    l.red = laneSteps(colour[2], s.dColour[2]);
    l.dz = _mm_set1_epi32(wrapMul(s.dz, 4));
    l.dBlue = _mm_set1_epi32(wrapMul(s.dColour[0], 4));
    l.dGreen = _mm_set1_epi32(wrapMul(s.dColour[1], 4));
    l.dRed = _mm_set1_epi32(wrapMul(s.dColour[2], 4));
    return l;
}

// `inSpan` masks the lanes that lie before x1 (all four but in the span's last group).
inline void fourPixels(uint32_t* pixels, int32_t* depths, int32_t x, __m128i inSpan, FourLanes& l) {
    __m128i* const pixelAt = reinterpret_cast<__m128i*>(pixels + x);
    __m128i* const depthAt = reinterpret_cast<__m128i*>(depths + x);
    const __m128i oldDepths = _mm_loadu_si128(depthAt);
    const __m128i write = _mm_and_si128(_mm_cmplt_epi32(l.z, oldDepths), inSpan);
    // Channels to bytes with the same two saturating packs as one pixel at a time, laid
    // out blue, red, green, 0 in four-byte groups, then interleaved into pixel order.
    const __m128i zero = _mm_setzero_si128();
    const __m128i blueRed = _mm_packs_epi32(_mm_srai_epi32(l.blue, 8), _mm_srai_epi32(l.red, 8));
    const __m128i greenNone = _mm_packs_epi32(_mm_srai_epi32(l.green, 8), zero);
    const __m128i planes = _mm_packus_epi16(blueRed, greenNone);
    const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
    const __m128i colours = _mm_or_si128(_mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8)),
                                         _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    const __m128i oldPixels = _mm_loadu_si128(pixelAt);
    _mm_storeu_si128(pixelAt, _mm_or_si128(_mm_and_si128(write, colours), _mm_andnot_si128(write, oldPixels)));
    _mm_storeu_si128(depthAt, _mm_or_si128(_mm_and_si128(write, l.z), _mm_andnot_si128(write, oldDepths)));
    l.z = _mm_add_epi32(l.z, l.dz);
    l.blue = _mm_add_epi32(l.blue, l.dBlue);
    l.green = _mm_add_epi32(l.green, l.dGreen);
    l.red = _mm_add_epi32(l.red, l.dRed);
}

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
    int32_t x = x0;
    if (x1 - x0 >= kFourLaneSpan) {
        // Whole groups of four, then the last few pixels as one group masked at x1, or,
        // where that group would reach past the row's last column, one pixel at a time,
        // so no store crosses into the next row or past the image.
        FourLanes lanes = startFourLanes(z, s.colour, s);
        const __m128i all = _mm_set1_epi32(-1);
        for (; x + 4 <= x1; x += 4) fourPixels(pixels, depths, x, all, lanes);
        if (x == x1) return;
        if (x + 4 <= kImageSize) {
            const __m128i column = _mm_setr_epi32(x, x + 1, x + 2, x + 3);
            return fourPixels(pixels, depths, x, _mm_cmplt_epi32(column, _mm_set1_epi32(x1)), lanes);
        }
        // The one-pixel loop picks up where the lanes stopped, with their lane 0.
        z = _mm_cvtsi128_si32(lanes.z);
        SpanSteps rest = s;
        rest.colour[0] = _mm_cvtsi128_si32(lanes.blue);
        rest.colour[1] = _mm_cvtsi128_si32(lanes.green);
        rest.colour[2] = _mm_cvtsi128_si32(lanes.red);
        return spanPixelsOneAtATime(pixels, depths, x, x1, z, rest);
    }
    spanPixelsOneAtATime(pixels, depths, x, x1, z, s);
}

#endif
