#include "raster/surface_measures.h"

#include <cmath>

namespace {

// x in 0 .. 255, rounded to nearest, ties to even; the conversion truncates, which for a
// value that is not negative is the whole part.
uint8_t roundChannel(double x) {
    const auto whole = static_cast<int32_t>(x);
    const double fraction = x - whole;  // exact for these magnitudes
    const bool up = fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0);
    return static_cast<uint8_t>(up ? whole + 1 : whole);
}

}  // namespace

namespace {

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

double zebraValue(const double c[3]) { return -2.0 * c[2] * c[0] / dot(c, c); }

double squaredIsophoteValue(const double c[3]) { return c[2] * c[2] / dot(c, c); }

BandEdges bandEdges(double lo, double hi, int32_t bands, bool squared) {
    BandEdges edges{};
    edges.count = bands - 1;
    const double width = (hi - lo) / bands;
    for (int32_t k = 1; k < bands; ++k) {
        const double edge = lo + k * width;
        edges.edge[k - 1] = squared ? edge * edge : edge;
    }
    return edges;
}

int32_t bandOf(double value, const BandEdges& edges) {
    // The first edge above the value, by halving: edges at or below lie in [0, low).
    int32_t low = 0, high = edges.count;
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (edges.edge[middle] <= value) low = middle + 1;
        else high = middle;
    }
    return low;
}

BandColour zebraColour(const double c[3], const BandEdges& edges) {
    return (bandOf(zebraValue(c), edges) & 1) != 0 ? kZebraLight : kZebraDark;
}

BandColour isophoteColour(const double c[3], const BandEdges& squaredEdges) {
    const bool front = -c[2] >= 0.0;
    const bool light = (bandOf(squaredIsophoteValue(c), squaredEdges) & 1) != 0;
    if (front) return light ? kIsophoteFront : kIsophoteFrontDark;
    return light ? kIsophoteBack : kIsophoteBackDark;
}

BandColour draftColour(const double c[3], const double modelZ[3], int32_t step) {
    const double s = dot(c, modelZ);
    const double sine = kDraftSines[step];
    if (s * s <= sine * sine * dot(c, c)) return kDraftVertical;
    return s > 0.0 ? kDraftUp : kDraftDown;
}

BandColour curvatureColour(double value, int32_t exponent) {
    double t = std::ldexp(value, -exponent);
    if (!(t >= -1.0)) t = -1.0;  // NaN too, though none reaches here
    if (t > 1.0) t = 1.0;
    const bool negative = t < 0.0;
    const uint8_t w = roundChannel(255.0 * (1.0 - (negative ? -t : t)));
    return negative ? BandColour{w, w, 255} : BandColour{255, w, w};
}

void clearMagnitudes(MagnitudeCounts& counts) { counts = MagnitudeCounts{}; }

void noteMagnitude(MagnitudeCounts& counts, double value) {
    ++counts.noted;
    if (value == 0.0) {
        ++counts.count[0];  // held by every scale
        return;
    }
    int e = 0;
    const double mantissa = std::frexp(value < 0.0 ? -value : value, &e);  // |value| = m 2^e, m in [0.5, 1)
    // 2^(e - 1) <= |value| < 2^e: held from e on, or from e - 1 where it is 2^(e - 1).
    int32_t holding = mantissa == 0.5 ? e - 1 : e;
    if (holding < kMinScaleExponent) holding = kMinScaleExponent;
    if (holding > kMaxScaleExponent) holding = kMaxScaleExponent;
    ++counts.count[holding - kMinScaleExponent];
}

int32_t scaleExponent(const MagnitudeCounts& counts) {
    if (counts.noted == 0) return 0;
    int64_t held = 0;
    for (int32_t e = kMinScaleExponent; e <= kMaxScaleExponent; ++e) {
        held += counts.count[e - kMinScaleExponent];
        if (20 * held >= 19 * static_cast<int64_t>(counts.noted)) return e;
    }
    return kMaxScaleExponent;
}
