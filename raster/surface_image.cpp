#include "raster/surface_image.h"

SurfaceImage surfaceImage;

namespace {

bool shown = false;                 // the frame in the image drew the surface image
constinit bool patchesWritten = true;  // the plane starts zeroed, not clear

}  // namespace

void noteSurfaceImageDrawn() {
    shown = true;
    patchesWritten = true;
}

void noteSurfaceImageStale() { shown = false; }

bool surfacePatchesNeedClearing() { return patchesWritten; }

void noteSurfacePatchesCleared() { patchesWritten = false; }

void noteSurfacePatchesDirtied() { patchesWritten = true; }

bool surfacePointAt(int32_t column, int32_t row, SurfacePoint* out) {
    if (!shown || column < 0 || column >= kImageSize || row < 0 || row >= kImageSize) return false;
    const int32_t at = row * kImageSize + column;
    const uint16_t patch = surfaceImage.patch[at];
    if (patch == kNoPatch) return false;
    const uint32_t parameters = surfaceImage.parameters[at];
    *out = SurfacePoint{patch, storedU(parameters), storedV(parameters)};
    return true;
}
