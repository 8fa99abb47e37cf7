#pragma once
// Depth-tested, Gouraud-shaded triangles.
//
// Corners are pixel positions; rows are walked top to bottom in 24.8 fixed point, one long
// edge (A to C) against two short ones. A triangle covers rows A.y .. C.y - 1 and, on each
// row, columns from the left span end up to but not including the right one. Depth is
// 24.8 fixed point and smaller is nearer; a pixel is written only when strictly nearer.
// Clipping is per row and per span; only pixels inside the image are written, always
// with pick byte 255.

#include <cstdint>

#include "raster/frame_image.h"
#include "raster/image_area.h"

struct ShadedVertex {
    int16_t x;       // pixel column
    int16_t y;       // pixel row
    int16_t z;       // depth, smaller is nearer
    uint16_t red;    // channels above 255 saturate when written
    uint16_t green;
    uint16_t blue;
    uint16_t u = 0;  // the corner's patch parameters times kParameterOne (surface image only)
    uint16_t v = 0;
};

// Farther than any depth a 16-bit corner depth can produce (768,000 in 24.8).
constexpr int32_t kDepthClear = 0x0BB80000;

struct alignas(16) DepthImage {
    int32_t depth[kPixelCount];
};

extern DepthImage depthImage;

// Every depth to kDepthClear.
void clearDepth();

// One side of a span: what the edge walk hands to the span filler.
struct SpanEnd {
    int16_t x;
    int32_t z;  // 24.8
    uint16_t red, green, blue;
};

void fillTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c);
// The pixels of that triangle inside `area` alone, exactly as fillTriangle draws them:
// bands of rows, or rectangles, drawn apart, each with the triangles in the same order,
// give the same bytes as one pass, since no pixel depends on another's.
void fillTriangleIn(ShadedVertex a, ShadedVertex b, ShadedVertex c, const ImageArea& area);
void fillSpan(int32_t y, SpanEnd e1, SpanEnd e2);

// The same triangle for the surface modes, writing the surface image
// (raster/surface_image.h) wherever it writes a pixel: patch `patch`, and the corners' u
// and v interpolated as depth is, down the edges and across each span. Depth and the pick
// byte get the same bytes as from fillTriangle; the colour is not walked, and every pixel
// written is kSurfacePixel, for the modes to colour.
constexpr uint32_t kSurfacePixel = 0xFF000000u;
void fillSurfaceTriangle(ShadedVertex a, ShadedVertex b, ShadedVertex c, uint16_t patch);
void fillSurfaceTriangleIn(ShadedVertex a, ShadedVertex b, ShadedVertex c, uint16_t patch, const ImageArea& area);

// The span's pixel loop after clipping: columns x0 .. x1 - 1 of row y, from depth z and
// colour accumulators (blue, green, red, each 24.8, signed) stepped by dz and dColour.
// Both kernels are built everywhere the vector one can be, so tests can compare them.
struct SpanSteps {
    int32_t z, dz;
    int32_t colour[3];   // blue, green, red accumulators at x0
    int32_t dColour[3];  // per-pixel steps
    // The surface kernels only: the patch, and the parameter accumulators (24.8) at x0
    // with their per-pixel steps.
    int32_t u = 0, du = 0, v = 0, dv = 0;
    uint16_t patch = 0xFFFF;  // kNoPatch
};
void spanPixelsPortable(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s);
void spanPixelsSse2(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s);
// The vector path's one-pixel loop alone, without the four-pixel groups of wide spans
// (the benchmarks compare the two).
void spanPixelsSse2OneAtATime(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s);
// The same loops writing the surface image too.
void spanSurfacePixelsPortable(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s);
void spanSurfacePixelsSse2(int32_t y, int32_t x0, int32_t x1, const SpanSteps& s);
