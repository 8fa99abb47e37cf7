#include "raster/surface_measures.h"

#include <bit>
#include <cmath>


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

double curvatureScaleFactor(int32_t exponent) { return std::ldexp(1.0, -exponent); }

void clearMagnitudes(MagnitudeCounts& counts) { counts = MagnitudeCounts{}; }

void noteMagnitude(MagnitudeCounts& counts, float value) {
    ++counts.noted;
    // |value| = 1.m 2^(b - 127) for the biased exponent b of a normal float: held by
    // 2^(b - 127) itself where m = 0, else from 2^(b - 126) on. Zeros and the numbers
    // below 2^-126 are held by the smallest scale, infinities by the largest.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const auto biased = static_cast<int32_t>((bits >> 23) & 0xFF);
    const bool whole = (bits & 0x7FFFFF) == 0;
    int32_t holding = biased == 0 ? kMinScaleExponent : biased - (whole ? 127 : 126);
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
