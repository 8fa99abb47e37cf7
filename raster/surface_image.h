#pragma once
// Which patch each covered pixel of the frame shows, and where on it: the surface image,
// beside the frame image and laid out like it (element r * 1000 + c).
//
// The span filler writes it in the same pass as depth and colour, at every pixel that
// passes the depth test (fillSurfaceTriangle), so once the depth image is complete it
// holds the nearest triangle's patch and parameters at each covered pixel. Parameters
// are carried like depth: each corner's u and v in units of 1/kParameterOne, walked
// down the edges and across the span as 24.8 accumulators, exact in wrapping integers;
// a pixel keeps its accumulator shifted right by 8 (arithmetic) and saturated to 16
// bits, so u and v are read in units of 1/16384 and may fall a little outside 0..1
// where a triangle's edge steps past its corner.
//
// The patch plane is cleared to kNoPatch together with the depth image, over the same
// drawn extents (raster/changed_rows.h), after any frame that wrote it; the parameter
// plane means something only where the patch plane does. Only the surface-quality modes
// write it: carrying u and v costs the other shaded frames about 40 %.

#include <cstdint>

#include "raster/frame_image.h"

constexpr uint16_t kNoPatch = 0xFFFF;
constexpr int32_t kParameterOne = 1 << 14;  // u or v = 1 at a triangle corner
static_assert(kMaxPatches < kNoPatch, "a patch number fits the patch plane");

struct alignas(16) SurfaceImage {
    uint16_t patch[kPixelCount];       // kNoPatch where no triangle covers the pixel
    uint32_t parameters[kPixelCount];  // u in the low 16 bits, v in the high, each signed
};

extern SurfaceImage surfaceImage;

// A pixel's accumulator (24.8, in 1/kParameterOne units) as it is stored.
inline uint16_t storedParameter(int32_t accumulator) {
    const int32_t whole = accumulator >> 8;
    return static_cast<uint16_t>(whole < INT16_MIN ? INT16_MIN : (whole > INT16_MAX ? INT16_MAX : whole));
}

inline uint32_t packedParameters(int32_t u, int32_t v) {
    return static_cast<uint32_t>(storedParameter(u)) | static_cast<uint32_t>(storedParameter(v)) << 16;
}

// One covered pixel: its patch and parameters.
struct SurfacePoint {
    int32_t patch;  // model patch number
    double u, v;    // the pixel's parameters, as stored (exact in double)
};

// The patch and parameters the last frame shows at pixel (column, row), or false where it
// shows no surface there (no triangle, a point-mode frame, outside the image).
bool surfacePointAt(int32_t column, int32_t row, SurfacePoint* out);

// The two parameters of a stored entry.
inline double storedU(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFF) / static_cast<double>(kParameterOne); }
inline double storedV(uint32_t packed) { return static_cast<int16_t>(packed >> 16) / static_cast<double>(kParameterOne); }

// The bookkeeping of the frame's clears and the mesh pass. A frame that draws no surface
// image leaves the image stale (surfacePointAt then finds nothing), and the patch plane
// needs clearing only where a frame wrote it since its last clear.
void noteSurfaceImageDrawn();  // the mesh pass wrote it for this frame
void noteSurfaceImageStale();  // a new frame begins
bool surfacePatchesNeedClearing();
void noteSurfacePatchesCleared();
void noteSurfacePatchesDirtied();  // their contents are unknown (start-up, markImagesDirtied)
