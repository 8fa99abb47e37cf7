// The vector kernels (SSE2; WebAssembly SIMD, in the build that node runs) against the
// portable ones, bit for bit, on random input.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>

#include "common/exact_math.h"
#include "common/simd.h"
#include "raster/surface_image.h"
#include "test_support.h"

#include <string>

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif
#if BEZIER_HAVE_WASM_SIMD
#include <wasm_simd128.h>
#endif

#if BEZIER_HAVE_VECTOR_PATH
namespace {

float randomFloat(std::mt19937& random, float spread) {
    return std::uniform_real_distribution<float>(-spread, spread)(random);
}

// The vector path's rounding (the processor's conversion, or WebAssembly's) on random bit
// patterns (NaNs and infinities among them), ordinary values, halves, which must round to
// even, and each side of the range's ends.
TEST(VectorPaths, ConversionMatchesThePortableOneOnEveryKindOfValue) {
#if BEZIER_HAVE_SSE2
    auto vector = [](float x) { return _mm_cvtsi128_si32(_mm_cvtps_epi32(_mm_set1_ps(x))); };
#else
    auto vector = [](float x) { return wasm_i32x4_extract_lane(roundToInt32x4(wasm_f32x4_splat(x)), 2); };
#endif
    std::mt19937 random(11);
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = random();
        if (i % 4 == 1) bits = std::bit_cast<uint32_t>(randomFloat(random, 100.0f));
        if (i % 4 == 2) bits = std::bit_cast<uint32_t>(std::floor(randomFloat(random, 1e6f)) + 0.5f);
        const float x = std::bit_cast<float>(bits);
        ASSERT_EQ(roundToInt32Portable(x), vector(x)) << x << " bits " << bits;
    }
    for (const float x : {-2147483648.0f, std::nextafter(-2147483648.0f, -3e9f), 2147483520.0f, 2147483648.0f,
                          -0.5f, 0.5f, 1.5f, -1.5f})
        ASSERT_EQ(roundToInt32Portable(x), vector(x)) << x;
}

// A random net of 16 points, each coordinate within +-spread.
void randomNet(std::mt19937& random, float spread, ControlPoint view[kPointCount]) {
    for (int k = 0; k < kPointCount; ++k)
        view[k] = {randomFloat(random, spread), randomFloat(random, spread), randomFloat(random, spread)};
}

// Nets small and large enough that samples leave the 32-bit range (and become INT32_MIN).
float trialSpread(int trial) { return trial % 3 == 0 ? 3e9f : (trial % 3 == 1 ? 1000.0f : 1e5f); }

TEST(VectorPaths, PatchKernelsAgreeOnRandomNets) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 3000; ++trial) {
        ControlPoint view[kPointCount];
        randomNet(random, trialSpread(trial), view);
        for (int i = 0; i < kSamples; ++i) {
            const float u = (i + 1) / 16.0f;
            const float v[4] = {(i % 4) * 0.25f, (i % 4) * 0.25f + 0.0625f, (i % 4) * 0.25f + 0.125f, (i % 4) * 0.25f + 0.1875f};
            const Weights4 b = cubicWeights(v);
            Samples4 portable, vector;
            evaluateFourPortable(view, u, b, &portable);
            evaluateFourVector(view, u, b, &vector);
            ASSERT_EQ(std::memcmp(&portable, &vector, sizeof portable), 0) << "trial " << trial << " u " << i;
        }
        // A model's edge strips: the column u = 0 at the grid's v values, then every lane
        // at v = 1 for u = 0 .. 1.
        const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int i = 0; i < 4 + kSamples + 1; ++i) {
            const bool column = i < 4;
            const float v[4] = {i * 0.25f, i * 0.25f + 0.0625f, i * 0.25f + 0.125f, i * 0.25f + 0.1875f};
            const float u = column ? 0.0f : (i - 4) / 16.0f;
            const Weights4 b = cubicWeights(column ? v : ones);
            Samples4 portable, vector;
            evaluateFourPortable(view, u, b, &portable);
            evaluateFourVector(view, u, b, &vector);
            ASSERT_EQ(std::memcmp(&portable, &vector, sizeof portable), 0) << "trial " << trial << " strip " << i;
        }
    }
}

// A patch's 256 vertices and their box from the same column sums.
TEST(VectorPaths, PatchSamplesAndTheirBoxAgreeOnRandomNets) {
    std::mt19937 random(29);
    for (int trial = 0; trial < 1000; ++trial) {
        ControlPoint view[kPointCount];
        randomNet(random, trialSpread(trial), view);
        ColumnSums4 sums[4];
        for (int m = 0; m < 4; ++m) {
            const float v[4] = {m * 0.25f, m * 0.25f + 0.0625f, m * 0.25f + 0.125f, m * 0.25f + 0.1875f};
            columnSumsPortable(view, cubicWeights(v), &sums[m]);
        }
        static MeshVertex portable[kVertexCount], vector[kVertexCount];
        SampleBox portableBox, vectorBox;
        patchSamplesPortable(sums, portable, &portableBox);
        patchSamplesVector(sums, vector, &vectorBox);
        ASSERT_EQ(std::memcmp(portable, vector, sizeof portable), 0) << "trial " << trial;
        ASSERT_EQ(std::memcmp(&portableBox, &vectorBox, sizeof portableBox), 0) << "trial " << trial;
    }
}

}  // namespace
#endif

#if BEZIER_HAVE_SSE2
namespace {

// Runs both span kernels on the same row, from the same pixels and depths, and compares
// the whole rows: what lies outside x0 .. x1 - 1 must come back untouched from both.
void expectSpanKernelsAgree(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s, int trial) {
    uint32_t* pixels = frameImage.pixels + y * kImageSize;
    int32_t* depths = depthImage.depth + y * kImageSize;
    uint32_t pixelsBefore[kImageSize], pixelsVector[kImageSize];
    int32_t depthsBefore[kImageSize], depthsVector[kImageSize];
    std::memcpy(pixelsBefore, pixels, sizeof pixelsBefore);
    std::memcpy(depthsBefore, depths, sizeof depthsBefore);
    spanPixelsSse2(y, x0, x1, s);
    std::memcpy(pixelsVector, pixels, sizeof pixelsVector);
    std::memcpy(depthsVector, depths, sizeof depthsVector);
    // Without putting the row back, the second kernel would test against depths the first had
    // already written.
    std::memcpy(pixels, pixelsBefore, sizeof pixelsBefore);
    std::memcpy(depths, depthsBefore, sizeof depthsBefore);
    spanPixelsPortable(y, x0, x1, s);
    ASSERT_EQ(std::memcmp(pixelsVector, pixels, sizeof pixelsVector), 0) << "trial " << trial << " x0 " << x0 << " x1 " << x1;
    ASSERT_EQ(std::memcmp(depthsVector, depths, sizeof depthsVector), 0) << "trial " << trial << " x0 " << x0 << " x1 " << x1;
    const int32_t end = std::max(x0, x1);
    // Checking the portable row is enough for both, as the two rows were just found equal.
    for (int32_t c = 0; c < kImageSize; ++c) {
        if (c >= x0 && c < end) continue;
        ASSERT_EQ(pixels[c], pixelsBefore[c]) << "trial " << trial << " column " << c;
        ASSERT_EQ(depths[c], depthsBefore[c]) << "trial " << trial << " column " << c;
    }
}

void randomDepthRow(std::mt19937& random, int32_t y) {
    int32_t* depths = depthImage.depth + y * kImageSize;
    // Depths take any 32-bit value, negative ones included, so a span can meet both nearer and
    // farther ones.
    for (int c = 0; c < kImageSize; ++c) depths[c] = static_cast<int32_t>(random());
}

TEST(VectorPaths, SpanKernelsAgreeOnRandomSpans) {
    std::mt19937 random(5);
    // Cleared once only: later trials draw over what earlier ones left, which does not matter
    // because both kernels start from the same saved row.
    clearFrame();
    for (int trial = 0; trial < 20000; ++trial) {
        const int32_t y = static_cast<int32_t>(random() % kImageSize);
        const int32_t x0 = static_cast<int32_t>(random() % kImageSize);
        // x1 is exclusive and lies between x0 + 1 and kImageSize, so the span has at least one
        // pixel and ends inside the row.
        const int32_t x1 = x0 + 1 + static_cast<int32_t>(random() % (kImageSize - x0));
        SpanSteps s;
        s.z = static_cast<int32_t>(random());
        // The random shift varies the size of the step from the full 32 bits down to a few, and
        // keeps its sign. Unshifted values alone would nearly always be huge.
        s.dz = static_cast<int32_t>(random()) >> (random() % 24);
        for (int ch = 0; ch < 3; ++ch) {
            s.colour[ch] = static_cast<int32_t>(random()) >> (random() % 20);
            s.dColour[ch] = static_cast<int32_t>(random()) >> (8 + random() % 24);
        }
        randomDepthRow(random, y);
        expectSpanKernelsAgree(y, x0, x1, s, trial);
    }
}

// Every short length (empty included) at both image edges and inside, with depths near
// the span's own so that pixels pass and fail the test in a mix, steps that wrap, and
// colour accumulators that a left clip left just below zero or that climb past 255.
TEST(VectorPaths, SpanKernelsAgreeOnShortSpansAndClippedStarts) {
    std::mt19937 random(17);
    clearFrame();
    int trial = 0;
    for (int32_t length = 0; length <= 64; ++length) {
        // At the left edge, ending exactly at the right edge, and anywhere between. With length 0
        // a start may equal kImageSize, one past the last column, and nothing may be touched then.
        const int32_t starts[3] = {0, kImageSize - length, static_cast<int32_t>(random() % (kImageSize - length + 1))};
        for (const int32_t x0 : starts) {
            for (int variant = 0; variant < 40; ++variant, ++trial) {
                const int32_t y = static_cast<int32_t>(random() % kImageSize);
                SpanSteps s;
                const bool wraps = variant % 4 == 3;
                // Wrapping variants start at most 4095 below INT32_MAX and step upwards. From 4095
                // below, steps of 2047 pass the limit at the third.
                s.z = wraps ? INT32_MAX - static_cast<int32_t>(random() % 4096) : static_cast<int32_t>(random() % 0x0BB80000);
                s.dz = wraps ? static_cast<int32_t>(random() % 2048) : static_cast<int32_t>(random() % 8192) - 4096;
                for (int ch = 0; ch < 3; ++ch) {
                    // Even variants start 1 to 256 below zero, at most one whole colour unit; odd
                    // ones start anywhere from 0 to just under 300 units.
                    const int32_t start = variant % 2 == 0 ? -1 - static_cast<int32_t>(random() % 256)
                                                           : static_cast<int32_t>(random() % (300 * 256));
                    s.colour[ch] = start;
                    // From -4 to almost 12 units a pixel, so a longer span can cross zero or 255
                    // on its way.
                    s.dColour[ch] = static_cast<int32_t>(random() % 4096) - 1024;
                }
                int32_t* depths = depthImage.depth + y * kImageSize;
                // This fills the whole row, so it must come before the loop that sets the depths
                // under the span.
                randomDepthRow(random, y);
                for (int32_t c = x0; c < x0 + length; ++c) {
                    // The depth the span itself has at column c, with the same wrapping as the
                    // steps. The stored one differs by -2 to 2: where nothing wraps, only +1 and
                    // +2 let the pixel through, as a tie keeps the old one.
                    const int32_t own = wrapAdd(s.z, wrapMul(s.dz, c - x0));
                    depths[c] = wrapAdd(own, static_cast<int32_t>(random() % 5) - 2);
                }
                expectSpanKernelsAgree(y, x0, x0 + length, s, trial);
            }
        }
    }
}

// The surface kernels against each other: the frame, depth, patch and parameter rows
// must come back the same from both; depth as the plain kernels leave it, and every pixel
// written kSurfacePixel.
void expectSurfaceKernelsAgree(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s, int trial) {
    const int32_t at = y * kImageSize;
    uint32_t* pixels = frameImage.pixels + at;
    int32_t* depths = depthImage.depth + at;
    uint16_t* patches = surfaceImage.patch + at;
    uint32_t* parameters = surfaceImage.parameters + at;
    static uint32_t pixelsBefore[kImageSize], parametersBefore[kImageSize];
    static int32_t depthsBefore[kImageSize], plainDepths[kImageSize];
    static uint16_t patchesBefore[kImageSize];
    auto restore = [&] {
        std::memcpy(pixels, pixelsBefore, sizeof pixelsBefore);
        std::memcpy(depths, depthsBefore, sizeof depthsBefore);
        std::memcpy(patches, patchesBefore, sizeof patchesBefore);
        std::memcpy(parameters, parametersBefore, sizeof parametersBefore);
    };
    std::memcpy(pixelsBefore, pixels, sizeof pixelsBefore);
    std::memcpy(depthsBefore, depths, sizeof depthsBefore);
    std::memcpy(patchesBefore, patches, sizeof patchesBefore);
    std::memcpy(parametersBefore, parameters, sizeof parametersBefore);
    spanPixelsPortable(y, x0, x1, s);
    std::memcpy(plainDepths, depths, sizeof plainDepths);
    restore();
    spanSurfacePixelsSse2(y, x0, x1, s);
    static uint32_t vectorPixels[kImageSize], vectorParameters[kImageSize];
    static int32_t vectorDepths[kImageSize];
    static uint16_t vectorPatches[kImageSize];
    std::memcpy(vectorPixels, pixels, sizeof vectorPixels);
    std::memcpy(vectorDepths, depths, sizeof vectorDepths);
    std::memcpy(vectorPatches, patches, sizeof vectorPatches);
    std::memcpy(vectorParameters, parameters, sizeof vectorParameters);
    restore();
    spanSurfacePixelsPortable(y, x0, x1, s);
    const std::string where = "trial " + std::to_string(trial) + " x0 " + std::to_string(x0) + " x1 " + std::to_string(x1);
    ASSERT_EQ(std::memcmp(vectorPixels, pixels, sizeof vectorPixels), 0) << where;
    ASSERT_EQ(std::memcmp(vectorDepths, depths, sizeof vectorDepths), 0) << where;
    ASSERT_EQ(std::memcmp(vectorPatches, patches, sizeof vectorPatches), 0) << where;
    ASSERT_EQ(std::memcmp(vectorParameters, parameters, sizeof vectorParameters), 0) << where;
    ASSERT_EQ(std::memcmp(plainDepths, depths, sizeof plainDepths), 0) << where;
    for (int32_t c = 0; c < kImageSize; ++c) {
        // A pixel is written where its depth passes the test, which changes the depth.
        const bool written = depths[c] != depthsBefore[c];
        if (!written) {
            ASSERT_EQ(pixels[c], pixelsBefore[c]) << where << " column " << c;
            ASSERT_EQ(patches[c], patchesBefore[c]) << where << " column " << c;
            ASSERT_EQ(parameters[c], parametersBefore[c]) << where << " column " << c;
        } else {
            ASSERT_EQ(pixels[c], kSurfacePixel) << where << " column " << c;
            ASSERT_EQ(patches[c], s.patch) << where << " column " << c;
        }
    }
}

// Random spans, short and long, at the edges and inside, over random surface rows; the
// parameter steps reach past 16 bits so that both saturate alike.
TEST(VectorPaths, SurfaceSpanKernelsAgreeAndLeaveDepthAsThePlainOnes) {
    std::mt19937 random(23);
    clearFrame();
    for (int trial = 0; trial < 20000; ++trial) {
        const int32_t y = static_cast<int32_t>(random() % kImageSize);
        const int32_t length = trial % 2 == 0 ? static_cast<int32_t>(random() % 70)
                                              : static_cast<int32_t>(random() % kImageSize);
        const int32_t x0 = trial % 5 == 0 ? kImageSize - length : static_cast<int32_t>(random() % (kImageSize - length + 1));
        SpanSteps s;
        s.z = static_cast<int32_t>(random() % 0x0BB80000);
        s.dz = static_cast<int32_t>(random() % 8192) - 4096;
        for (int ch = 0; ch < 3; ++ch) {
            s.colour[ch] = static_cast<int32_t>(random() % (300 * 256)) - 256;
            s.dColour[ch] = static_cast<int32_t>(random() % 4096) - 1024;
        }
        const bool wide = trial % 7 == 0;
        s.u = wide ? static_cast<int32_t>(random()) : static_cast<int32_t>(random() % (kParameterOne << 8));
        s.v = wide ? static_cast<int32_t>(random()) : static_cast<int32_t>(random() % (kParameterOne << 8));
        s.du = static_cast<int32_t>(random() % (wide ? 1u << 28 : 1u << 16)) - (wide ? 1 << 27 : 1 << 15);
        s.dv = static_cast<int32_t>(random() % (wide ? 1u << 28 : 1u << 16)) - (wide ? 1 << 27 : 1 << 15);
        s.patch = static_cast<uint16_t>(random() % kMaxPatches);
        int32_t* depths = depthImage.depth + y * kImageSize;
        for (int c = 0; c < kImageSize; ++c) {
            const int32_t own = wrapAdd(s.z, wrapMul(s.dz, c - x0));
            depths[c] = wrapAdd(own, static_cast<int32_t>(random() % 5) - 2);
            surfaceImage.patch[y * kImageSize + c] = static_cast<uint16_t>(random());
            surfaceImage.parameters[y * kImageSize + c] = static_cast<uint32_t>(random());
        }
        expectSurfaceKernelsAgree(y, x0, x0 + length, s, trial);
    }
}

}  // namespace
#endif
