// The arithmetic kernels in both paths on the same input: the portable span filler and
// patch kernel and conversion, and the SSE2 ones where the build has them, give the same
// bits, and neither writes outside the images.
//
// The first byte picks the kernel; the rest is its input.

#include <cstdint>
#include <cstring>

#include "common/exact_math.h"
#include "common/simd.h"
#include "raster/triangle.h"
#include "tessellation/patch_evaluator.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif

namespace {

uint32_t pixelsBefore[kImageSize], pixelsPortable[kImageSize];
int32_t depthsBefore[kImageSize], depthsPortable[kImageSize];

void fuzzSpan(const uint8_t* data, size_t size) {
    struct {
        uint16_t row, from, to;
        SpanSteps steps;
        int32_t depthSeed;
    } input;
    if (size < sizeof input) return;
    std::memcpy(&input, data, sizeof input);
    // The span filler hands the kernel a clipped span: a row and columns inside the image.
    const int32_t y = input.row % kImageSize;
    const int32_t x0 = input.from % (kImageSize + 1);
    const int32_t x1 = x0 + input.to % (kImageSize + 1 - x0);
    uint32_t* pixels = frameImage.pixels + y * kImageSize;
    int32_t* depths = depthImage.depth + y * kImageSize;
    for (int32_t c = 0; c < kImageSize; ++c) {
        pixels[c] = kClearPixel;
        depths[c] = wrapMul(input.depthSeed, c + 1);  // a depth image that varies
    }
    std::memcpy(pixelsBefore, pixels, sizeof pixelsBefore);
    std::memcpy(depthsBefore, depths, sizeof depthsBefore);
    spanPixelsPortable(y, x0, x1, input.steps);
#if BEZIER_HAVE_SSE2
    std::memcpy(pixelsPortable, pixels, sizeof pixelsPortable);
    std::memcpy(depthsPortable, depths, sizeof depthsPortable);
    std::memcpy(pixels, pixelsBefore, sizeof pixelsBefore);
    std::memcpy(depths, depthsBefore, sizeof depthsBefore);
    spanPixelsSse2(y, x0, x1, input.steps);
    if (std::memcmp(pixels, pixelsPortable, sizeof pixelsPortable) != 0) __builtin_trap();
    if (std::memcmp(depths, depthsPortable, sizeof depthsPortable) != 0) __builtin_trap();
#endif
}

void fuzzPatch(const uint8_t* data, size_t size) {
    struct {
        ControlPoint view[kPointCount];
        float u;
        float t[4];
    } input;
    if (size < sizeof input) return;
    std::memcpy(&input, data, sizeof input);
    const Weights4 weights = cubicWeights(input.t);
    Samples4 portable;
    evaluateFourPortable(input.view, input.u, weights, &portable);
#if BEZIER_HAVE_VECTOR_PATH
    Samples4 vector;
    evaluateFourVector(input.view, input.u, weights, &vector);
    if (std::memcmp(&portable, &vector, sizeof portable) != 0) __builtin_trap();
#endif
}

void fuzzConversion(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + sizeof(float) <= size; at += sizeof(float)) {
        float x;
        std::memcpy(&x, data + at, sizeof x);
        const int32_t portable = roundToInt32Portable(x);
#if BEZIER_HAVE_SSE2
        if (portable != _mm_cvtsi128_si32(_mm_cvtps_epi32(_mm_set1_ps(x)))) __builtin_trap();
#else
        (void)portable;
#endif
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    switch (data[0] % 3) {
        case 0: fuzzSpan(data + 1, size - 1); break;
        case 1: fuzzPatch(data + 1, size - 1); break;
        default: fuzzConversion(data + 1, size - 1); break;
    }
    return 0;
}
