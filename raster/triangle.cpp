#include "raster/triangle.h"

#include <utility>

#include "common/exact_math.h"
#include "common/simd.h"
#include "raster/fill.h"

DepthImage depthImage;

void clearDepth() {
    fill32(reinterpret_cast<uint32_t*>(depthImage.depth), static_cast<uint32_t>(kDepthClear), kPixelCount);
}

namespace {

// Attribute order in accumulators and gradients: x, z, red, green, blue.
enum Attribute { kX, kZ, kRed, kGreen, kBlue, kAttributeCount };

struct EdgeWalk {
    int32_t value[kAttributeCount];  // 24.8
};

int32_t attribute(const ShadedVertex& v, int a) {
    switch (a) {
        case kX: return v.x;
        case kZ: return v.z;
        case kRed: return v.red;
        case kGreen: return v.green;
        default: return v.blue;
    }
}

// Positions and depth start signed, colour channels unsigned.
EdgeWalk startAt(const ShadedVertex& v) {
    EdgeWalk e;
    for (int a = 0; a < kAttributeCount; ++a) e.value[a] = attribute(v, a) * 256;
    return e;
}

// Per-row steps along P -> Q; all 16-bit differences wrap and read as signed.
EdgeWalk gradients(const ShadedVertex& p, const ShadedVertex& q) {
    EdgeWalk g{};
    const int32_t dy = diff16(q.y, p.y);
    if (dy == 0) return g;
    for (int a = 0; a < kAttributeCount; ++a) g.value[a] = divTrunc(diff16(attribute(q, a), attribute(p, a)) * 256, dy);
    return g;
}

void step(EdgeWalk& e, const EdgeWalk& g) {
    for (int a = 0; a < kAttributeCount; ++a) e.value[a] = wrapAdd(e.value[a], g.value[a]);
}

SpanEnd spanEnd(const EdgeWalk& e) {
    return SpanEnd{low16(e.value[kX] >> 8), e.value[kZ], static_cast<uint16_t>(e.value[kRed] >> 8),
                   static_cast<uint16_t>(e.value[kGreen] >> 8), static_cast<uint16_t>(e.value[kBlue] >> 8)};
}

// The span filler, inlined into the triangle walk: handing span ends across a call costs
// more than the span itself on short rows.
inline void spanBetween(int32_t y, SpanEnd e1, SpanEnd e2) {
    if (y < 0 || y >= kImageSize) return;
    if (e1.x == e2.x) return;
    if (e1.x > e2.x) std::swap(e1, e2);
    SpanEnd& left = e1;
    SpanEnd& right = e2;
    if (left.x >= kImageSize || right.x <= 0) return;

    // Per-pixel steps come from the unclipped width, which wraps like a 16-bit value.
    const int32_t width = diff16(right.x, left.x);
    const int32_t dz = divTrunc(wrapSub(right.z, left.z), width);
    const uint16_t* leftColour[3] = {&left.blue, &left.green, &left.red};
    const uint16_t* rightColour[3] = {&right.blue, &right.green, &right.red};
    SpanSteps s;
    for (int ch = 0; ch < 3; ++ch) s.dColour[ch] = divTrunc(diff16(*rightColour[ch], *leftColour[ch]) * 256, width);

    // Left clip: depth reaches exactly the unclipped value; colour starts from the
    // unclipped value rounded down to a whole unit.
    uint16_t startColour[3] = {left.blue, left.green, left.red};
    int32_t z = left.z;
    int32_t x0 = left.x;
    if (x0 <= 0) {
        const int32_t n = -x0;
        z = wrapAdd(z, wrapMul(dz, n));
        for (int ch = 0; ch < 3; ++ch)
            startColour[ch] = static_cast<uint16_t>(startColour[ch] + (wrapMul(s.dColour[ch], n) >> 8));
        x0 = 0;
    }
    const int32_t x1 = right.x >= kImageSize ? kImageSize : right.x;

    s.z = z;
    s.dz = dz;
    for (int ch = 0; ch < 3; ++ch) s.colour[ch] = startColour[ch] * 256;
#if BEZIER_HAVE_SSE2
    spanPixelsSse2(y, x0, x1, s);
#else
    spanPixelsPortable(y, x0, x1, s);
#endif
}

}  // namespace

void fillTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c) {
    // Sort by row; corners on the same row keep their submitted order.
    for (;;) {
        if (a.y > b.y) std::swap(a, b);
        if (b.y > c.y) {
            std::swap(b, c);
            continue;
        }
        break;
    }
    // Only the left and top sides are rejected early; the span tests handle the others.
    if (a.x < 0 && b.x < 0 && c.x < 0) return;
    if (a.y < 0 && b.y < 0 && c.y < 0) return;

    const EdgeWalk gradAB = gradients(a, b);
    const EdgeWalk gradAC = gradients(a, c);
    const EdgeWalk gradBC = gradients(b, c);

    EdgeWalk longEdge = startAt(a);
    EdgeWalk shortEdge = startAt(a);
    for (int16_t y = a.y; y < b.y; ++y) {
        spanBetween(y, spanEnd(longEdge), spanEnd(shortEdge));
        step(longEdge, gradAC);
        step(shortEdge, gradAB);
    }
    shortEdge = startAt(b);
    for (int16_t y = b.y; y < c.y; ++y) {
        spanBetween(y, spanEnd(longEdge), spanEnd(shortEdge));
        step(longEdge, gradAC);
        step(shortEdge, gradBC);
    }
}

void fillSpan(int32_t y, SpanEnd e1, SpanEnd e2) { spanBetween(y, e1, e2); }
