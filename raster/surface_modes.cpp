#include "raster/surface_modes.h"

#include <cmath>

#include "raster/changed_rows.h"
#include "raster/surface_image.h"
#include "scene/model.h"
#include "tessellation/patch_polynomial.h"
#include "tessellation/surface_curvature.h"
#include "tessellation/surface_normals.h"

namespace {

// Each patch's view points and power basis, made when the pass first meets a pixel of it
// in a frame (`frame` stamps them).
struct PatchCache {
    uint32_t frame;
    ControlPoint view[kPointCount];
    PatchPolynomial polynomial;
};
PatchCache patches[kMaxPatches];
uint32_t frameStamp = 0;

const PatchCache& patchOf(int32_t patch) {
    PatchCache& p = patches[patch];
    if (p.frame != frameStamp) {
        for (int k = 0; k < kPointCount; ++k) p.view[k] = modelView.points[model.patchPoints[patch][k]];
        p.polynomial = patchPolynomial(p.view);
        p.frame = frameStamp;
    }
    return p;
}

double heldToUnit(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

void writeColour(int32_t at, BandColour c) {
    frameImage.pixels[at] = 0xFF000000u | static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// Calls visit(at, patch, u, v) for every pixel the surface image covers, row by row.
template <typename Visit>
int32_t forEachSurfacePixel(const Visit& visit) {
    int32_t visited = 0;
    for (int32_t r = 0; r < kImageSize; ++r) {
        const RowSpan span = depthDrawn.row[r];
        for (int32_t at = r * kImageSize + span.left; at < r * kImageSize + span.right; ++at) {
            const uint16_t patch = surfaceImage.patch[at];
            if (patch == kNoPatch) continue;
            const uint32_t parameters = surfaceImage.parameters[at];
            visit(at, patchOf(patch), heldToUnit(storedU(parameters)), heldToUnit(storedV(parameters)));
            ++visited;
        }
    }
    return visited;
}

// The normal's direction at (u, v): Su x Sv where it is clear, else the lit rule's normal.
void normalDirectionAt(const PatchCache& patch, double u, double v, double c[3]) {
    const PatchDerivatives d = polynomialDerivatives(patch.polynomial, u, v, false);
    if (normalDirection(d, c)) return;
    const SurfaceNormal n = surfaceNormalAt(patch.view, u, v);
    c[0] = n.x;
    c[1] = n.y;
    c[2] = n.z;
}

// Each covered pixel's curvature between the two passes; NaN where there is none.
float curvatures[kPixelCount];
MagnitudeCounts magnitudes;

// The measure's curvature, and its power of the view scale that takes it to model units.
Curvature curvatureOf(DisplayMode measure, int* scalePower) {
    switch (measure) {
        case DisplayMode::kMeanCurvature: *scalePower = 1; return Curvature::kMean;
        case DisplayMode::kGaussianCurvature: *scalePower = 2; return Curvature::kGaussian;
        default: *scalePower = 1; return Curvature::kAbsolute;
    }
}

SurfaceModeReport shadeCurvature(const SurfaceModeSettings& settings, const SurfaceModeView& view) {
    clearMagnitudes(magnitudes);
    SurfaceModeReport report{};
    int scalePower = 1;
    const Curvature which = curvatureOf(settings.measure, &scalePower);
    const double toModel = scalePower == 2 ? view.scale * view.scale : view.scale;
    report.evaluated = forEachSurfacePixel([&](int32_t at, const PatchCache& patch, double u, double v) {
        double k;
        if (!surfaceCurvatureAt(which, patch.polynomial, u, v, &k)) {
            curvatures[at] = NAN;
            return;
        }
        // Stored as float, and noted as stored, so that scale and colour see one value.
        curvatures[at] = static_cast<float>(k * toModel);
        noteMagnitude(magnitudes, curvatures[at]);
    });
    int32_t exponent = scaleExponent(magnitudes) + settings.scaleShift;
    if (exponent < kMinScaleExponent) exponent = kMinScaleExponent;
    if (exponent > kMaxScaleExponent) exponent = kMaxScaleExponent;
    report.scaleExponent = exponent;
    const double factor = curvatureScaleFactor(exponent);
    forEachSurfacePixel([&](int32_t at, const PatchCache&, double, double) {
        const float value = curvatures[at];
        writeColour(at, value == value ? curvatureColour(value, factor) : kNoCurvature);
    });
    return report;
}

}  // namespace

SurfaceModeView surfaceModeView(float cx, float sx, float cz, float sz, double scale) {
    // The model direction (0, 0, 1) turned about x, (0, sx, cx), then about z.
    const double y1 = sx;
    const double z = cx;
    const double x = y1 * sz, y = y1 * cz;
    const double length = std::sqrt(x * x + y * y + z * z);
    return SurfaceModeView{{x / length, y / length, z / length}, scale};
}

SurfaceModeReport shadeSurfaceMode(const SurfaceModeSettings& settings, const SurfaceModeView& view) {
    ++frameStamp;
    if (frameStamp == 0) {
        for (PatchCache& p : patches) p.frame = 0;
        frameStamp = 1;
    }
    switch (settings.measure) {
        case DisplayMode::kMeanCurvature:
        case DisplayMode::kGaussianCurvature:
        case DisplayMode::kAbsoluteCurvature: return shadeCurvature(settings, view);
        default: break;
    }
    const bool zebra = settings.measure == DisplayMode::kZebra;
    const BandEdges edges = zebra ? bandEdges(-1.0, 1.0, settings.bands) : bandEdges(0.0, 1.0, settings.bands, true);
    SurfaceModeReport report{};
    report.evaluated = forEachSurfacePixel([&](int32_t at, const PatchCache& patch, double u, double v) {
        double c[3];
        normalDirectionAt(patch, u, v, c);
        BandColour colour;
        switch (settings.measure) {
            case DisplayMode::kZebra: colour = zebraColour(c, edges); break;
            case DisplayMode::kIsophotes: colour = isophoteColour(c, edges); break;
            default: colour = draftColour(c, view.modelZ, settings.draftStep); break;
        }
        writeColour(at, colour);
    });
    return report;
}
