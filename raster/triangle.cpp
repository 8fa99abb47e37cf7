#include "raster/triangle.h"

#include <algorithm>
#include <utility>

#include "common/exact_math.h"
#include "common/simd.h"
#include "raster/changed_rows.h"
#include "raster/fill.h"
#include "raster/span_pixels.h"
#include "raster/surface_image.h"

DepthImage depthImage;

void clearDepth() {
    fill32(reinterpret_cast<uint32_t*>(depthImage.depth), static_cast<uint32_t>(kDepthClear), kPixelCount);
    noteDepthClearedWhole();
}

namespace {

// Attribute order in accumulators and gradients: x, z, red, green, blue, then the
// surface image's u and v. A shaded triangle walks the first five; a surface triangle
// walks x, z, u and v alone, since the surface modes colour every pixel it writes anew.
enum Attribute { kX, kZ, kRed, kGreen, kBlue, kU, kV, kAttributeCount };
constexpr int kShadedWalk[] = {kX, kZ, kRed, kGreen, kBlue};
constexpr int kSurfaceWalk[] = {kX, kZ, kU, kV};

template <bool kSurface>
constexpr const auto& walked() {
    if constexpr (kSurface) return kSurfaceWalk;
    else return kShadedWalk;
}

struct EdgeWalk {
    int32_t value[kAttributeCount];  // 24.8
};

int32_t attribute(const ShadedVertex& v, int a) {
    switch (a) {
        case kX: return v.x;
        case kZ: return v.z;
        case kRed: return v.red;
        case kGreen: return v.green;
        case kBlue: return v.blue;
        case kU: return v.u;
        default: return v.v;
    }
}

// The walk of a shaded or a surface triangle (kSurface): its attributes above.
// Positions and depth start signed, colour channels and parameters unsigned.
template <bool kSurface>
EdgeWalk startAt(const ShadedVertex& v) {
    EdgeWalk e{};
    for (const int a : walked<kSurface>()) e.value[a] = attribute(v, a) * 256;
    return e;
}

// Per-row steps along P -> Q; all 16-bit differences wrap and read as signed.
template <bool kSurface>
EdgeWalk gradients(const ShadedVertex& p, const ShadedVertex& q) {
    EdgeWalk g{};
    const int32_t dy = diff16(q.y, p.y);
    if (dy == 0) return g;
    for (const int a : walked<kSurface>()) g.value[a] = divTrunc(diff16(attribute(q, a), attribute(p, a)) * 256, dy);
    return g;
}

template <bool kSurface>
void step(EdgeWalk& e, const EdgeWalk& g) {
    for (const int a : walked<kSurface>()) e.value[a] = wrapAdd(e.value[a], g.value[a]);
}

// The accumulator after `rows` steps: n wrapping adds are one wrapping multiply-add.
template <bool kSurface>
EdgeWalk advanced(EdgeWalk e, const EdgeWalk& g, int32_t rows) {
    for (const int a : walked<kSurface>()) e.value[a] = wrapAdd(e.value[a], wrapMul(g.value[a], rows));
    return e;
}

// The span filler, inlined into the triangle walk (handing span ends across a call costs
// more than the span itself on short rows). It reads the span ends straight from the two
// edges' accumulators: x and the channels are an accumulator shifted right by 8 and cut to
// 16 bits, depth is the accumulator itself. Building the ends as 16-bit fields and
// swapping them into order took about a tenth of the start-up view's filled frame. The
// first edge is the walk's long one; on a tie of the two ends' columns the row draws
// nothing. A surface span (kSurface) carries u and v as depth is carried, and the patch,
// into the surface image, and no colour.
// Only columns left .. right - 1 are written (inside the image), each pixel with the
// values the span drawn whole gives it: the pixel loop's steps from where the image's left
// edge left the accumulators.
template <bool kSurface>
[[gnu::always_inline]] inline void spanBetween(int32_t y, const EdgeWalk& first, const EdgeWalk& second,
                                               uint16_t patch, int32_t left, int32_t right) {
    if (y < 0 || y >= kImageSize) return;
    const int32_t xFirst = low16(first.value[kX] >> 8);
    const int32_t xSecond = low16(second.value[kX] >> 8);
    if (xFirst == xSecond) return;
    const bool firstIsLeft = xFirst < xSecond;
    const int32_t* const leftEnd = firstIsLeft ? first.value : second.value;
    const int32_t* const rightEnd = firstIsLeft ? second.value : first.value;
    const int32_t leftX = firstIsLeft ? xFirst : xSecond;
    const int32_t rightX = firstIsLeft ? xSecond : xFirst;
    if (leftX >= right || rightX <= left) return;

    // Per-pixel steps come from the unclipped width, which wraps like a 16-bit value.
    const int32_t width = diff16(rightX, leftX);
    const int32_t dz = divTrunc(wrapSub(rightEnd[kZ], leftEnd[kZ]), width);
    constexpr int kChannel[3] = {kBlue, kGreen, kRed};
    SpanSteps s;
    uint16_t startColour[3] = {0, 0, 0};
    if constexpr (!kSurface) {
        for (int ch = 0; ch < 3; ++ch) {
            const int32_t l = leftEnd[kChannel[ch]] >> 8;
            s.dColour[ch] = divTrunc(diff16(rightEnd[kChannel[ch]] >> 8, l) * 256, width);
            startColour[ch] = static_cast<uint16_t>(l);
        }
    }
    // Left clip: depth reaches exactly the unclipped value; colour starts from the
    // unclipped value rounded down to a whole unit.
    int32_t z = leftEnd[kZ];
    int32_t x0 = leftX;
    if (x0 <= 0) {
        const int32_t n = -x0;
        z = wrapAdd(z, wrapMul(dz, n));
        if constexpr (!kSurface) {
            for (int ch = 0; ch < 3; ++ch)
                startColour[ch] = static_cast<uint16_t>(startColour[ch] + (wrapMul(s.dColour[ch], n) >> 8));
        }
        x0 = 0;
    }
    const int32_t x1 = std::min(rightX, right);
    s.z = z;
    s.dz = dz;
    for (int ch = 0; ch < 3; ++ch) s.colour[ch] = startColour[ch] * 256;
    if constexpr (kSurface) {
        s.du = divTrunc(wrapSub(rightEnd[kU], leftEnd[kU]), width);
        s.dv = divTrunc(wrapSub(rightEnd[kV], leftEnd[kV]), width);
        s.u = leftEnd[kU];
        s.v = leftEnd[kV];
        if (leftX <= 0) {
            s.u = wrapAdd(s.u, wrapMul(s.du, -leftX));
            s.v = wrapAdd(s.v, wrapMul(s.dv, -leftX));
        }
        s.patch = patch;
    }
    if (x0 < left) {
        // The pixel loop's own steps, taken at once.
        const int32_t n = left - x0;
        s.z = wrapAdd(s.z, wrapMul(s.dz, n));
        if constexpr (kSurface) {
            s.u = wrapAdd(s.u, wrapMul(s.du, n));
            s.v = wrapAdd(s.v, wrapMul(s.dv, n));
        } else {
            for (int ch = 0; ch < 3; ++ch) s.colour[ch] = wrapAdd(s.colour[ch], wrapMul(s.dColour[ch], n));
        }
        x0 = left;
    }
    noteDrawn(frameDrawn, y, x0, x1);
    noteDrawn(depthDrawn, y, x0, x1);
#if BEZIER_HAVE_SSE2
    spanPixelsSse2Inline<kSurface>(y, x0, x1, s);
#else
    spanPixelsPortableInline<kSurface>(y, x0, x1, s);
#endif
}

// A span end as the accumulator it would have come from.
EdgeWalk accumulatorOf(const SpanEnd& e) {
    EdgeWalk w{};
    w.value[kX] = e.x * 256;
    w.value[kZ] = e.z;
    w.value[kRed] = e.red * 256;
    w.value[kGreen] = e.green * 256;
    w.value[kBlue] = e.blue * 256;
    return w;
}

// The triangle's pixels inside `area`, which spans every column unless kColumns (then
// the walk is the one of whole rows, without the columns' checks).
template <bool kSurface, bool kColumns>
void walkTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c, uint16_t patch, const ImageArea& area) {
    const int32_t rowFirst = area.rows.first, rowEnd = area.rows.end;
    const int32_t left = kColumns ? area.left : 0, right = kColumns ? area.right : kImageSize;
    // Sort by row; corners on the same row keep their submitted order.
    for (;;) {
        if (a.y > b.y) std::swap(a, b);
        if (b.y > c.y) {
            std::swap(b, c);
            continue;
        }
        break;
    }
    if (a.x < 0 && b.x < 0 && c.x < 0) return;
    if (a.y < 0 && b.y < 0 && c.y < 0) return;
    // Shortcuts that draw exactly what walking the rows would: every row below the rows
    // drawn, or above them; or every corner right of the image, when no edge is 32,768
    // rows or more tall (then each edge's span ends stay between its corners, the per-row
    // step rounding toward the first one).
    if (a.y >= rowEnd || c.y <= rowFirst) return;
    if (a.x >= kImageSize && b.x >= kImageSize && c.x >= kImageSize && c.y - a.y <= INT16_MAX) return;
    // Likewise every corner left of the columns drawn, or right of them, when no edge is
    // 32,768 columns or more wide either.
    if constexpr (kColumns) {
        const int32_t leftmost = std::min({a.x, b.x, c.x}), rightmost = std::max({a.x, b.x, c.x});
        if ((rightmost <= left || leftmost >= right) && rightmost - leftmost <= INT16_MAX &&
            c.y - a.y <= INT16_MAX)
            return;
    }

    const EdgeWalk gradAB = gradients<kSurface>(a, b);
    const EdgeWalk gradAC = gradients<kSurface>(a, c);
    const EdgeWalk gradBC = gradients<kSurface>(b, c);

    // Only the rows drawn are walked; the accumulators start where the row-by-row steps
    // from the corners would have left them.
    const int32_t upperFirst = std::max<int32_t>(a.y, rowFirst);
    const int32_t upperEnd = std::min<int32_t>(b.y, rowEnd);
    EdgeWalk longEdge = advanced<kSurface>(startAt<kSurface>(a), gradAC, upperFirst - a.y);
    EdgeWalk shortEdge = advanced<kSurface>(startAt<kSurface>(a), gradAB, upperFirst - a.y);
    for (int32_t y = upperFirst; y < upperEnd; ++y) {
        spanBetween<kSurface>(y, longEdge, shortEdge, patch, left, right);
        step<kSurface>(longEdge, gradAC);
        step<kSurface>(shortEdge, gradAB);
    }
    const int32_t lowerFirst = std::max<int32_t>(b.y, rowFirst);
    const int32_t lowerEnd = std::min<int32_t>(c.y, rowEnd);
    if (lowerFirst >= lowerEnd) return;
    longEdge = advanced<kSurface>(startAt<kSurface>(a), gradAC, lowerFirst - a.y);
    shortEdge = advanced<kSurface>(startAt<kSurface>(b), gradBC, lowerFirst - b.y);
    for (int32_t y = lowerFirst; y < lowerEnd; ++y) {
        spanBetween<kSurface>(y, longEdge, shortEdge, patch, left, right);
        step<kSurface>(longEdge, gradAC);
        step<kSurface>(shortEdge, gradBC);
    }
}

template <bool kSurface>
void walkTriangleIn(ShadedVertex a, ShadedVertex b, ShadedVertex c, uint16_t patch, const ImageArea& area) {
    if (area.left == 0 && area.right == kImageSize)
        walkTriangle<kSurface, false>(a, b, c, patch, area);
    else
        walkTriangle<kSurface, true>(a, b, c, patch, area);
}

}  // namespace

void fillTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c) { fillTriangleIn(a, b, c, kWholeImage); }

void fillTriangleIn(ShadedVertex a, ShadedVertex b, ShadedVertex c, const ImageArea& area) {
    walkTriangleIn<false>(a, b, c, kNoPatch, area);
}

void fillSurfaceTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c, uint16_t patch) {
    fillSurfaceTriangleIn(a, b, c, patch, kWholeImage);
}

void fillSurfaceTriangleIn(ShadedVertex a, ShadedVertex b, ShadedVertex c, uint16_t patch, const ImageArea& area) {
    walkTriangleIn<true>(a, b, c, patch, area);
}

void fillSpan(int32_t y, SpanEnd e1, SpanEnd e2) {
    spanBetween<false>(y, accumulatorOf(e1), accumulatorOf(e2), kNoPatch, 0, kImageSize);
}
