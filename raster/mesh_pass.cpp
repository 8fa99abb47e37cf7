#include "raster/mesh_pass.h"

#include <algorithm>
#include <cstring>

#include "common/exact_math.h"
#include "files/worker_threads.h"
#include "raster/changed_rows.h"
#include "raster/surface_image.h"
#include "tessellation/grid_mesh.h"

namespace {

// A channel is the distance from the box's low corner times range/255: it spans
// 0 .. range^2/255 and saturates when written. The rounded value keeps its low 16 bits, so
// a product beyond the 32-bit range gives 0.
uint16_t channel(float value, float lo, float scale) {
    return static_cast<uint16_t>(roundToInt32((value - lo) * scale));
}

void foldIn(const MeshVertex& vertex, float lo[3], float hi[3]) {
    const float v[3] = {vertex.x, vertex.y, vertex.z};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], v[a]);
        hi[a] = std::max(hi[a], v[a]);
    }
}

void copyColours(ShadedVertex* corners, const VertexColour* colours, int count) {
    for (int n = 0; n < count; ++n) {
        corners[n].red = colours[n].red;
        corners[n].green = colours[n].green;
        corners[n].blue = colours[n].blue;
    }
}

}  // namespace

bool drawsStrips(int32_t patchCount) { return patchCount >= 2 && seamStrips.patchCount >= patchCount; }

ColourBox colourBox(int32_t patchCount) {
    // Vertex 0 first, then the others folded in in order.
    const MeshVertex& first = gridMesh.vertices[0];
    float lo[3] = {first.x, first.y, first.z};
    float hi[3] = {first.x, first.y, first.z};
    const int32_t count = patchCount * kVertexCount;
    for (int32_t n = 1; n < count; ++n) foldIn(gridMesh.vertices[n], lo, hi);
    if (drawsStrips(patchCount))
        for (int32_t n = 0; n < patchCount * kStripVertexCount; ++n) foldIn(seamStrips.vertices[n], lo, hi);
    return colourBoxFrom(lo, hi);
}

ColourBox colourBoxFrom(const float lo[3], const float hi[3]) {
    ColourBox box;
    for (int a = 0; a < 3; ++a) {
        box.lo[a] = lo[a];
        box.scale[a] = (hi[a] - lo[a]) * kReciprocal255;
    }
    return box;
}

ShadedVertex shadeCorner(const MeshVertex& v, const ColourBox& box) {
    return ShadedVertex{toInt16OrMin(roundToInt32(v.x + static_cast<float>(kScreenOffset))),
                        toInt16OrMin(roundToInt32(v.y + static_cast<float>(kScreenOffset))),
                        toInt16OrMin(roundToInt32(v.z)),
                        channel(v.x, box.lo[0], box.scale[0]),
                        channel(v.y, box.lo[1], box.scale[1]),
                        channel(v.z, box.lo[2], box.scale[2])};
}

namespace {

// Every patch's corners, built once a frame: the grid's 256, then the strip samples', as
// the strip triangles number them.
ShadedVertex corners[kMaxPatches][kPatchVertexCount];

// Where a patch's triangles can reach: its corners' rows top .. bottom - 1, and, where
// no edge can wrap (its corners lie less than 32,768 apart both ways), their columns
// left .. right - 1; else left = INT16_MIN, right = INT16_MAX.
struct PatchBox {
    int32_t top, bottom, left, right;
};
PatchBox patchBoxes[kMaxPatches];

// What the corners were built from: each patch's serial, and for all of them the box and
// whether the colours were lit and the strips drawn. Serials start at 1: 0 is none.
struct KeptCorners {
    uint32_t serial[kMaxPatches];
    ColourBox box;
    bool lit, strips;
};
KeptCorners keptCorners;

bool sameBox(const ColourBox& a, const ColourBox& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each vertex's parameters in 1/kParameterOne units, grid then strip samples: all are
// multiples of 1/16, exact.
struct CornerParameters {
    uint16_t u[kPatchVertexCount], v[kPatchVertexCount];
};

CornerParameters cornerParametersTable() {
    CornerParameters t{};
    for (int n = 0; n < kVertexCount; ++n) {
        t.u[n] = static_cast<uint16_t>((n / kSamples + 1) * (kParameterOne / kSamples));
        t.v[n] = static_cast<uint16_t>((n % kSamples) * (kParameterOne / kSamples));
    }
    for (int n = 0; n < kStripVertexCount; ++n) {
        float u, v;
        stripParameters(n, &u, &v);
        t.u[kVertexCount + n] = static_cast<uint16_t>(u * kParameterOne);
        t.v[kVertexCount + n] = static_cast<uint16_t>(v * kParameterOne);
    }
    return t;
}

const CornerParameters& cornerParameters() {
    static const CornerParameters table = cornerParametersTable();
    return table;
}

struct MeshJob {
    int32_t patchCount;
    bool strips;
    bool surface;  // the triangles write the surface image too
    ColourBox box;
    const VertexColour* colours;
    const VertexColour* stripColours;
    const uint32_t* serials;  // null when nothing is kept
    ImageArea area;  // what is drawn
    const MeshUnderlay* under;
};

// The bands of rows a mesh is drawn in on several threads: band b is rows
// bandStarts[b] .. bandStarts[b + 1] - 1. Up to kBandsPerThread a thread, so that a
// thread whose bands hold less than the estimate takes more of them.
constexpr int32_t kBandsPerThread = 4;
constexpr int32_t kMaxBands = kBandsPerThread * kMaxWorkerThreads;
int32_t bandStarts[kMaxBands + 1];

void shadePatch(const MeshJob& job, int32_t p) {
    // Each vertex's corner is the same in every triangle of its patch: built once, and
    // kept while the patch and the box are.
    if (job.serials) {
        if (keptCorners.serial[p] == job.serials[p]) return;
        keptCorners.serial[p] = job.serials[p];
    }
    ShadedVertex* const c = corners[p];
    const MeshVertex* vertices = gridMesh.vertices + p * kVertexCount;
    for (int n = 0; n < kVertexCount; ++n) c[n] = shadeCorner(vertices[n], job.box);
    if (job.colours) copyColours(c, job.colours + p * kVertexCount, kVertexCount);
    int32_t count = kVertexCount;
    if (job.strips) {
        const MeshVertex* stripVertices = seamStrips.vertices + p * kStripVertexCount;
        for (int n = 0; n < kStripVertexCount; ++n) c[kVertexCount + n] = shadeCorner(stripVertices[n], job.box);
        if (job.stripColours)
            copyColours(c + kVertexCount, job.stripColours + p * kStripVertexCount, kStripVertexCount);
        count = kPatchVertexCount;
    }
    // Every corner carries its parameters, for the frames that write the surface image.
    const CornerParameters& parameters = cornerParameters();
    for (int n = 0; n < count; ++n) {
        c[n].u = parameters.u[n];
        c[n].v = parameters.v[n];
    }
    PatchBox box{c[0].y, c[0].y, c[0].x, c[0].x};
    for (int32_t n = 1; n < count; ++n) {
        box.top = std::min<int32_t>(box.top, c[n].y);
        box.bottom = std::max<int32_t>(box.bottom, c[n].y);
        box.left = std::min<int32_t>(box.left, c[n].x);
        box.right = std::max<int32_t>(box.right, c[n].x);
    }
    if (box.right - box.left > INT16_MAX || box.bottom - box.top > INT16_MAX) {
        box.left = INT16_MIN;
        box.right = INT16_MAX;
    }
    patchBoxes[p] = box;
}

// Patch p's triangles in their order, the grid's then its strips', inside `area`.
void drawPatchIn(const MeshJob& job, int32_t p, const ImageArea& area) {
    const PatchBox& box = patchBoxes[p];
    if (box.bottom <= area.rows.first || box.top >= area.rows.end || box.right <= area.left || box.left >= area.right)
        return;
    const ShadedVertex* const c = corners[p];
    // The list ends at its end mark; the bound only guards a list that was never built.
    const MeshTriangle* const last = gridMesh.triangles + kTriangleCount;
    const auto patch = static_cast<uint16_t>(p);
    auto fill = [&](const ShadedVertex& a, const ShadedVertex& b, const ShadedVertex& d) {
        if (job.surface) fillSurfaceTriangleIn(a, b, d, patch, area);
        else fillTriangleIn(a, b, d, area);
    };
    for (const MeshTriangle* t = gridMesh.triangles; t < last && t->index[0] != kEndMark; ++t)
        fill(c[t->index[0]], c[t->index[1]], c[t->index[2]]);
    if (!job.strips) return;
    for (int t = 0; t < kStripTriangleCount; ++t) {
        const uint16_t* i = stripTriangles[t].index;
        fill(c[i[0]], c[i[1]], c[i[2]]);
    }
}

// The fewest patches, and rows, drawn in bands on several threads.
constexpr int32_t kPatchesForBands = 8;
constexpr int32_t kRowsForBands = 250;

// A share of the patches' corners: patches piece, piece + kShadingPieces, ...
constexpr int32_t kShadingPieces = 4 * kMaxWorkerThreads;

void shadeShare(int32_t piece, void* context) {
    const MeshJob& job = *static_cast<const MeshJob*>(context);
    for (int32_t p = piece; p < job.patchCount; p += kShadingPieces) shadePatch(job, p);
}

// One band of the area's rows: its depths cleared, then every patch's triangles in order,
// clipped to it.
void drawBand(int32_t band, void* context) {
    const MeshJob& job = *static_cast<const MeshJob*>(context);
    ImageArea area = job.area;
    area.rows = RowBand{bandStarts[band], bandStarts[band + 1]};
    if (job.under) job.under->draw(area.rows, job.under->context);
    clearDrawnDepthIn(area);
    for (int32_t p = 0; p < job.patchCount; ++p) drawPatchIn(job, p, area);
}

// What a row of a patch is taken to cost, in pixels written: its spans' set-up (a row
// crosses about 30 of the patch's triangles) besides the pixels across the patch.
constexpr int64_t kPatchRowWork = 1000;

// Splits the area's rows into bands of about the same work each, as the patches' boxes
// promise it (any split draws the same bytes): every row of a patch costs kPatchRowWork
// and the patch's width in the area, every row 1 for its clear. A band walks every
// triangle of each patch it crosses, and a triangle that crosses bands is set up in each:
// bands are kept twice as tall as the patches on average, one a thread at least and
// kBandsPerThread at most. Returns the number of bands, each of one row or more.
int32_t splitIntoBands(const MeshJob& job, int32_t threads) {
    const ImageArea& area = job.area;
    static int64_t rowWork[kImageSize + 1];
    std::fill(rowWork + area.rows.first, rowWork + area.rows.end + 1, int64_t{0});
    int64_t patchRows = 0, patches = 0;
    for (int32_t p = 0; p < job.patchCount; ++p) {
        const PatchBox& box = patchBoxes[p];
        const int32_t top = std::max(box.top, area.rows.first), bottom = std::min(box.bottom, area.rows.end);
        if (top >= bottom) continue;
        const int64_t width = std::max(0, std::min(box.right, area.right) - std::max(box.left, area.left));
        rowWork[top] += kPatchRowWork + width;
        rowWork[bottom] -= kPatchRowWork + width;
        patchRows += bottom - top;
        ++patches;
    }
    int64_t total = 0, running = 0, first = -1, end = 0;
    for (int32_t r = area.rows.first; r < area.rows.end; ++r) {
        running += rowWork[r];
        if (running > 0 && first < 0) first = r;
        if (running > 0) end = r + 1;
        rowWork[r] = running + 1;
        total += rowWork[r];
    }
    // The rows the patches cover, in bands twice their mean height.
    const int64_t byHeight = patches ? (end - first) * patches / (2 * patchRows) : 0;
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(byHeight, threads, kBandsPerThread * threads));
    int32_t bands = 0;
    bandStarts[0] = area.rows.first;
    int64_t done = 0;
    for (int32_t r = area.rows.first; r < area.rows.end; ++r) {
        done += rowWork[r];
        // The band ends where the work so far reaches its share.
        if (done * count >= (bands + 1) * total && bands + 1 < count && r + 1 < area.rows.end)
            bandStarts[++bands] = r + 1;
    }
    bandStarts[++bands] = area.rows.end;
    return bands;
}

}  // namespace

void drawFilledMesh(int32_t patchCount, const VertexColour* colours, const VertexColour* stripColours,
                    const KeptSurface* kept, ImageArea area, bool withSurfaceImage, const MeshUnderlay* under) {
    MeshJob job{patchCount, drawsStrips(patchCount), withSurfaceImage, kept ? kept->box : colourBox(patchCount),
                colours, stripColours, kept ? kept->patchSerials : nullptr, area, under};
    const RowBand rows = area.rows;
    const bool lit = colours != nullptr;
    // Lit colours do not come from the box.
    const bool boxChanged = !lit && !sameBox(job.box, keptCorners.box);
    if (!kept || boxChanged || lit != keptCorners.lit || job.strips != keptCorners.strips) {
        // Every corner is to be built again.
        std::fill(keptCorners.serial, keptCorners.serial + kMaxPatches, 0u);
        keptCorners.box = job.box;
        keptCorners.lit = lit;
        keptCorners.strips = job.strips;
    }
    if (rows.first >= rows.end || area.left >= area.right) return;
    const int32_t threads = workerThreadCount();
    const bool whole = isWholeImage(area);
    // A mesh of a few patches, or a few rows of one, is drawn faster than threads take to
    // hand it over.
    if (threads == 1 || patchCount < kPatchesForBands || rows.end - rows.first < kRowsForBands) {
        // One pass, each patch drawn while its corners are fresh in the cache.
        if (under) under->draw(rows, under->context);
        if (whole) {
            clearDrawnDepth();
        } else {
            clearDrawnDepthIn(area);
        }
        for (int32_t p = 0; p < patchCount; ++p) {
            shadePatch(job, p);
            drawPatchIn(job, p, area);
        }
        if (withSurfaceImage) noteSurfaceImageDrawn();
        return;
    }
    // A drag's few patches are shaded here; then bands of rows of about the same work.
    int32_t toShade = 0;
    for (int32_t p = 0; p < patchCount && toShade <= 4; ++p) toShade += !job.serials || keptCorners.serial[p] != job.serials[p];
    if (toShade <= 4)
        for (int32_t p = 0; p < patchCount; ++p) shadePatch(job, p);
    else
        runPieces(std::min(patchCount, kShadingPieces), shadeShare, &job);
    runPieces(splitIntoBands(job, threads), drawBand, &job);
    if (whole) finishDrawnDepthClear();
    if (withSurfaceImage) noteSurfaceImageDrawn();
}

PatchRowSpan patchCornerRows(int32_t patch) { return PatchRowSpan{patchBoxes[patch].top, patchBoxes[patch].bottom}; }
