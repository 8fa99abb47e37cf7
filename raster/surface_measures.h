#pragma once
// What the surface-quality modes show at one pixel, as pure functions of the direction c
// of the surface's normal (any length above 0: Su x Sv, or the lit surface's unit normal;
// view space: x right, y down, z away from the viewer) or of its curvature.
//
// Arithmetic, the same bits on every build: double precision, only + - * / and sqrt
// (ldexp for a power of two), each expression in the order written. A band is
// the number of precomputed edges at or below the value, found by comparisons alone, so
// a value exactly on an edge belongs to the band above it.
// - Zebra (reflection lines): the view direction d = (0, 0, 1) reflected about the unit
//   normal n = c / |c|, r = d - 2 (n.d) n, and its component along the screen's
//   horizontal, r.x = -2 n.z n.x, formed as -2 c.z c.x / (c.c), in [-1, 1]; N bands of
//   width 2/N over [-1, 1], even bands dark, odd ones white. Turning n about the view's
//   vertical moves r.x, so the stripes run up and down the screen.
// - Isophotes: n.l for a light along the view direction, |n.z| (front and back side
//   alike) in [0, 1], in N bands of width 1/N; compared squared, c.z c.z / (c.c) against
//   the squared edges (k/N)^2, exact. Alternately the side's tint (the lit surface's:
//   warm in front, where -c.z >= 0, cool behind) and a quarter of it.
// - Draft: s = c.z_model against the model's z axis: |n.z_model| within sin(a) (the face
//   within a of vertical; s s <= sin(a)^2 c.c) yellow, else green where s > 0 (facing
//   towards +z), red where s < 0; a from a table of half-widths, 3 degrees at first.
// - Curvature: a value over a scale 2^e (value times the factor 2^-e, made by ldexp:
//   exact), held to [-1, 1];
//   t >= 0 fades white to red, (255, w, w) with w = rnd(255 (1 - t)), t < 0 white to
//   blue, (w, w, 255). The absolute curvature is never negative.

#include <cstdint>


struct BandColour {
    uint8_t red, green, blue;
};

constexpr int32_t kDefaultBands = 16;
constexpr int32_t kMinBands = 2;
constexpr int32_t kMaxBands = 256;  // a power of two, as every count is: halved and doubled from 16

constexpr BandColour kZebraDark = {24, 24, 24};  // dark grey: the image's black stays the background's
constexpr BandColour kZebraLight = {255, 255, 255};
constexpr BandColour kIsophoteFront = {255, 196, 112};  // the lit surface's tints
constexpr BandColour kIsophoteBack = {112, 168, 255};
constexpr BandColour kIsophoteFrontDark = {64, 49, 28};  // a quarter of each, rounded
constexpr BandColour kIsophoteBackDark = {28, 42, 64};
constexpr BandColour kDraftVertical = {255, 214, 0};
constexpr BandColour kDraftUp = {40, 170, 60};
constexpr BandColour kDraftDown = {210, 40, 40};
constexpr BandColour kNoCurvature = {128, 128, 128};  // where a net is a point or a line

// The draft band's half-widths in tenths of a degree, and their sines (correctly rounded
// decimal literals, so the same double on every build).
constexpr int32_t kDraftSteps = 8;
constexpr int32_t kDefaultDraftStep = 3;
constexpr int32_t kDraftTenths[kDraftSteps] = {5, 10, 20, 30, 50, 70, 100, 150};
constexpr double kDraftSines[kDraftSteps] = {0.008726535498373935, 0.01745240643728351, 0.03489949670250097,
                                             0.052335956242943835, 0.08715574274765817, 0.12186934340514748,
                                             0.17364817766693033, 0.25881904510252074};

double zebraValue(const double c[3]);            // r.x
double squaredIsophoteValue(const double c[3]);  // (n.l)^2

// The N - 1 inner band edges of N bands of equal width over [lo, hi]: lo + k (hi - lo) / N
// for k = 1 .. N - 1 (exact for these N and bounds), or with `squared` their squares.
struct BandEdges {
    double edge[kMaxBands - 1];
    int32_t count;  // N - 1
};
BandEdges bandEdges(double lo, double hi, int32_t bands, bool squared = false);

// 0 .. edges.count: how many edges are at or below the value.
int32_t bandOf(double value, const BandEdges& edges);

BandColour zebraColour(const double c[3], const BandEdges& edges);
BandColour isophoteColour(const double c[3], const BandEdges& squaredEdges);
BandColour draftColour(const double c[3], const double modelZ[3], int32_t step);
double curvatureScaleFactor(int32_t scaleExponent);  // 2^-scaleExponent

// x in 0 .. 255, rounded to nearest, ties to even; the conversion truncates, which for a
// value that is not negative is the whole part.
inline uint8_t roundChannel(double x) {
    const auto whole = static_cast<int32_t>(x);
    const double fraction = x - whole;  // exact for these magnitudes
    const bool up = fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0);
    return static_cast<uint8_t>(up ? whole + 1 : whole);
}

// Inline: the curvature modes colour every pixel with it.
inline BandColour curvatureColour(double value, double factor) {
    double t = value * factor;  // exact: the factor is a power of two
    if (!(t >= -1.0)) t = -1.0;
    if (t > 1.0) t = 1.0;
    const bool negative = t < 0.0;
    const uint8_t w = roundChannel(255.0 * (1.0 - (negative ? -t : t)));
    return negative ? BandColour{w, w, 255} : BandColour{255, w, w};
}

// The curvature scale: the smallest power of two 2^e with |value| <= 2^e for at least
// 95 % of the values noted (20 held >= 19 noted, in integers), each value's smallest e
// read from its float exponent and fraction bits. Exponents are held to
// kMinScaleExponent .. kMaxScaleExponent, the range of normal floats.
constexpr int32_t kMinScaleExponent = -126;
constexpr int32_t kMaxScaleExponent = 127;
struct MagnitudeCounts {
    int32_t count[kMaxScaleExponent - kMinScaleExponent + 1];  // by the smallest e holding the value
    int32_t noted;
};
void clearMagnitudes(MagnitudeCounts& counts);
void noteMagnitude(MagnitudeCounts& counts, float value);
int32_t scaleExponent(const MagnitudeCounts& counts);  // 0 when nothing was noted
