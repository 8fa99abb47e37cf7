// The two forms of the span's pixel loop as functions, for the tests that compare them.

#include "raster/span_pixels.h"

void spanPixelsPortable(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) { spanPixelsPortableInline(y, x0, x1, s); }

#if BEZIER_HAVE_SSE2
void spanPixelsSse2(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) { spanPixelsSse2Inline(y, x0, x1, s); }

void spanPixelsSse2OneAtATime(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    spanPixelsOneAtATime(frameImage.pixels + y * kImageSize, depthImage.depth + y * kImageSize, x0, x1, s.z, s);
}
#endif
