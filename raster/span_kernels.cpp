// The forms of the span's pixel loop as functions, for the tests that compare them.

#include "raster/span_pixels.h"

void spanPixelsPortable(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    spanPixelsPortableInline<false>(y, x0, x1, s);
}

void spanSurfacePixelsPortable(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    spanPixelsPortableInline<true>(y, x0, x1, s);
}

#if BEZIER_HAVE_SSE2
void spanPixelsSse2(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) { spanPixelsSse2Inline<false>(y, x0, x1, s); }

void spanSurfacePixelsSse2(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    spanPixelsSse2Inline<true>(y, x0, x1, s);
}

void spanPixelsSse2OneAtATime(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s) {
    spanPixelsOneAtATime<false>(y, x0, x1, s.z, s);
}
#endif
