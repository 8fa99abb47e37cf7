#include "raster/lighting.h"

#include "common/exact_math.h"

namespace {

// x in 0 .. 255, rounded to nearest, ties to even.
uint16_t roundChannel(double x) { return static_cast<uint16_t>(roundDoubleToInt32(x)); }

}  // namespace

VertexColour lightVertex(const SurfaceNormal& n) {
    double facing = -n.z;
    // The sign picks the tint, so this comes before facing is made positive.
    const VertexColour& tint = facing >= 0.0 ? kFrontTint : kBackTint;
    if (facing < 0.0) facing = -facing;
    // Keeps intensity at most 1, so no channel passes 255.
    if (facing > 1.0) facing = 1.0;
    const double intensity = kAmbient + (1.0 - kAmbient) * facing;
    return VertexColour{roundChannel(tint.red * intensity), roundChannel(tint.green * intensity),
                        roundChannel(tint.blue * intensity)};
}

void lightPatch(const ControlPoint view[kPointCount], VertexColour colours[kVertexCount],
                VertexColour stripColours[kStripVertexCount]) {
    // On the caller's stack, so that patches can be lit on several threads at once.
    SurfaceNormal normals[kVertexCount];
    SurfaceNormal stripNormals[kStripVertexCount];
    surfaceNormals(view, normals, stripColours ? stripNormals : nullptr);
    for (int n = 0; n < kVertexCount; ++n) colours[n] = lightVertex(normals[n]);
    if (stripColours)
        for (int s = 0; s < kStripVertexCount; ++s) stripColours[s] = lightVertex(stripNormals[s]);
}
