#pragma once
// The span filler's pixel loop in its two forms, inline so that the triangle walk runs it
// without a call: on the short rows of most triangles the call costs more than the pixels.
// A colour channel is the accumulator shifted right arithmetically and clamped to 0..255:
// an accumulator that the rounded-down left clip let step just below zero shows as 0, not
// as 255. The vector form gets exactly that from two saturating packs (32 -> 16 bits
// signed, then 16 -> 8 bits unsigned).
// The surface forms (kSurface) write the surface image where they write a pixel: the
// patch, and u and v stepped like depth and stored as raster/surface_image.h says; the
// pixel itself is kSurfacePixel.

#include "common/exact_math.h"
#include "common/simd.h"
#include "raster/surface_image.h"
#include "raster/triangle.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

template <bool kSurface>
inline void spanPixelsPortableInline(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    uint32_t* pixels = frameImage.pixels + y * kImageSize;
    int32_t* depths = depthImage.depth + y * kImageSize;
    int32_t z = s.z;
    int32_t cc[3] = {s.colour[0], s.colour[1], s.colour[2]};
    int32_t u = s.u, v = s.v;
    for (int32_t x = x0; x < x1; ++x) {
        if (z < depths[x]) {
            uint32_t pixel = kSurface ? kSurfacePixel : 0xFF000000u;
            if constexpr (!kSurface)
                for (int ch = 0; ch < 3; ++ch) pixel |= static_cast<uint32_t>(clampInt(cc[ch] >> 8, 0, 255)) << (8 * ch);
            pixels[x] = pixel;
            depths[x] = z;
            if constexpr (kSurface) {
                surfaceImage.patch[y * kImageSize + x] = s.patch;
                surfaceImage.parameters[y * kImageSize + x] = packedParameters(u, v);
            }
        }
        z = wrapAdd(z, s.dz);
        if constexpr (kSurface) {
            u = wrapAdd(u, s.du);
            v = wrapAdd(v, s.dv);
        } else {
            for (int ch = 0; ch < 3; ++ch) cc[ch] = wrapAdd(cc[ch], s.dColour[ch]);
        }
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

// Pixels x0 .. x1 - 1 of row y one at a time, from depth z, the colour accumulators and
// the parameters in s.
template <bool kSurface>
inline void spanPixelsOneAtATime(int32_t y, int32_t x0, int32_t x1, int32_t z, const SpanSteps& s) {
    uint32_t* pixels = frameImage.pixels + y * kImageSize;
    int32_t* depths = depthImage.depth + y * kImageSize;
    // Lanes blue, green, red, 0: after the packs the low 32 bits are the pixel's bytes in
    // memory order.
    __m128i colour = _mm_setr_epi32(s.colour[0], s.colour[1], s.colour[2], 0);
    const __m128i step = _mm_setr_epi32(s.dColour[0], s.dColour[1], s.dColour[2], 0);
    const __m128i zero = _mm_setzero_si128();
    int32_t u = s.u, v = s.v;
    for (int32_t x = x0; x < x1; ++x) {
        if (z < depths[x]) {
            if constexpr (kSurface) {
                pixels[x] = kSurfacePixel;
            } else {
                const __m128i words = _mm_packs_epi32(_mm_srai_epi32(colour, 8), zero);
                const __m128i bytes = _mm_packus_epi16(words, zero);
                pixels[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
            }
            depths[x] = z;
            if constexpr (kSurface) {
                surfaceImage.patch[y * kImageSize + x] = s.patch;
                surfaceImage.parameters[y * kImageSize + x] = packedParameters(u, v);
            }
        }
        z = wrapAdd(z, s.dz);
        if constexpr (kSurface) {
            u = wrapAdd(u, s.du);
            v = wrapAdd(v, s.dv);
        } else {
            colour = _mm_add_epi32(colour, step);
        }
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
    __m128i u, v, du, dv;  // surface spans only
};

inline __m128i laneSteps(int32_t start, int32_t step) {
    return _mm_setr_epi32(start, wrapAdd(start, step), wrapAdd(start, wrapMul(step, 2)),
                          wrapAdd(start, wrapMul(step, 3)));
}

template <bool kSurface>
inline FourLanes startFourLanes(int32_t z, const int32_t colour[3], const SpanSteps& s) {
    FourLanes l;
    if constexpr (kSurface) {
        l.u = laneSteps(s.u, s.du);
        l.v = laneSteps(s.v, s.dv);
        l.du = _mm_set1_epi32(wrapMul(s.du, 4));
        l.dv = _mm_set1_epi32(wrapMul(s.dv, 4));
    }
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
// `at` is the row's first element: pixel x is element at + x of every image.
template <bool kSurface>
inline void fourPixels(int32_t at, int32_t x, __m128i inSpan, uint16_t patch, FourLanes& l) {
    __m128i* const pixelAt = reinterpret_cast<__m128i*>(frameImage.pixels + at + x);
    __m128i* const depthAt = reinterpret_cast<__m128i*>(depthImage.depth + at + x);
    const __m128i oldDepths = _mm_loadu_si128(depthAt);
    const __m128i write = _mm_and_si128(_mm_cmplt_epi32(l.z, oldDepths), inSpan);
    __m128i colours;
    if constexpr (kSurface) {
        colours = _mm_set1_epi32(static_cast<int32_t>(kSurfacePixel));
    } else {
        // Channels to bytes with the same two saturating packs as one pixel at a time, laid
        // out blue, red, green, 0 in four-byte groups, then interleaved into pixel order.
        const __m128i zero = _mm_setzero_si128();
        const __m128i blueRed = _mm_packs_epi32(_mm_srai_epi32(l.blue, 8), _mm_srai_epi32(l.red, 8));
        const __m128i greenNone = _mm_packs_epi32(_mm_srai_epi32(l.green, 8), zero);
        const __m128i planes = _mm_packus_epi16(blueRed, greenNone);
        const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
        colours = _mm_or_si128(_mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8)),
                               _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    }
    const __m128i oldPixels = _mm_loadu_si128(pixelAt);
    _mm_storeu_si128(pixelAt, _mm_or_si128(_mm_and_si128(write, colours), _mm_andnot_si128(write, oldPixels)));
    _mm_storeu_si128(depthAt, _mm_or_si128(_mm_and_si128(write, l.z), _mm_andnot_si128(write, oldDepths)));
    if constexpr (kSurface) {
        // u and v to 16 bits with the same saturating pack as storedParameter, then
        // interleaved u, v per pixel; the patch plane takes the write mask packed to 16 bits.
        __m128i* const parametersAt = reinterpret_cast<__m128i*>(surfaceImage.parameters + at + x);
        __m128i* const patchAt = reinterpret_cast<__m128i*>(surfaceImage.patch + at + x);
        const __m128i halves = _mm_packs_epi32(_mm_srai_epi32(l.u, 8), _mm_srai_epi32(l.v, 8));
        const __m128i packed = _mm_unpacklo_epi16(halves, _mm_srli_si128(halves, 8));
        const __m128i oldParameters = _mm_loadu_si128(parametersAt);
        _mm_storeu_si128(parametersAt, _mm_or_si128(_mm_and_si128(write, packed), _mm_andnot_si128(write, oldParameters)));
        const __m128i write16 = _mm_packs_epi32(write, write);
        const __m128i oldPatches = _mm_loadl_epi64(patchAt);
        const __m128i patches = _mm_set1_epi16(static_cast<int16_t>(patch));
        _mm_storel_epi64(patchAt, _mm_or_si128(_mm_and_si128(write16, patches), _mm_andnot_si128(write16, oldPatches)));
        l.u = _mm_add_epi32(l.u, l.du);
        l.v = _mm_add_epi32(l.v, l.dv);
    }
    l.z = _mm_add_epi32(l.z, l.dz);
    if constexpr (!kSurface) {
        l.blue = _mm_add_epi32(l.blue, l.dBlue);
        l.green = _mm_add_epi32(l.green, l.dGreen);
        l.red = _mm_add_epi32(l.red, l.dRed);
    }
}

template <bool kSurface>
inline void spanPixelsSse2Inline(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    const int32_t at = y * kImageSize;
    if (x1 - x0 >= kPrefetchSpan && y + kPrefetchRows < kImageSize) {
        const uint32_t* pixels = frameImage.pixels + at;
        const int32_t* depths = depthImage.depth + at;
        const char* lines[4] = {reinterpret_cast<const char*>(pixels + kPrefetchRows * kImageSize + x0),
                                reinterpret_cast<const char*>(pixels + kPrefetchRows * kImageSize + x1 - 1),
                                reinterpret_cast<const char*>(depths + kPrefetchRows * kImageSize + x0),
                                reinterpret_cast<const char*>(depths + kPrefetchRows * kImageSize + x1 - 1)};
        for (const char* line : lines) _mm_prefetch(line, _MM_HINT_T0);
    }
    int32_t x = x0;
    if (x1 - x0 >= kFourLaneSpan) {
        // Whole groups of four, then the last few pixels as one group masked at x1, or,
        // where that group would reach past the row's last column, one pixel at a time,
        // so no store crosses into the next row or past the image.
        FourLanes lanes = startFourLanes<kSurface>(s.z, s.colour, s);
        const __m128i all = _mm_set1_epi32(-1);
        for (; x + 4 <= x1; x += 4) fourPixels<kSurface>(at, x, all, s.patch, lanes);
        if (x == x1) return;
        if (x + 4 <= kImageSize) {
            const __m128i column = _mm_setr_epi32(x, x + 1, x + 2, x + 3);
            return fourPixels<kSurface>(at, x, _mm_cmplt_epi32(column, _mm_set1_epi32(x1)), s.patch, lanes);
        }
        // The one-pixel loop picks up where the lanes stopped, with their lane 0.
        SpanSteps rest = s;
        rest.colour[0] = _mm_cvtsi128_si32(lanes.blue);
        rest.colour[1] = _mm_cvtsi128_si32(lanes.green);
        rest.colour[2] = _mm_cvtsi128_si32(lanes.red);
        if constexpr (kSurface) {
            rest.u = _mm_cvtsi128_si32(lanes.u);
            rest.v = _mm_cvtsi128_si32(lanes.v);
        }
        return spanPixelsOneAtATime<kSurface>(y, x, x1, _mm_cvtsi128_si32(lanes.z), rest);
    }
    spanPixelsOneAtATime<kSurface>(y, x, x1, s.z, s);
}

#endif
