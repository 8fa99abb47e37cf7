#include "tessellation/surface_tessellation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tessellation/surface_mesh.h"
#include "scene/view_transform.h"
#include "tessellation/bernstein.h"
#include "tessellation/chord_grid.h"
#include "tessellation/surface_normals.h"

namespace {

using Vector = MeshPoint;

Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator*(double s, Vector a) { return {s * a.x, s * a.y, s * a.z}; }
Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vector a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

struct Sample {
    Vector point, alongU, alongV;  // model space
    double sizeU, sizeV;           // the sums of the derivatives' terms' sizes
};

Sample evaluate(const NetPatch& patch, double u, double v) {
    double a[4], da[4], b[4], db[4];
    bernsteinWeights(u, a, da);
    bernsteinWeights(v, b, db);
    Sample s{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const ControlPoint& p = patch.points[4 * row + col];
            const Vector c{p.x, p.y, p.z};
            s.point = s.point + (a[col] * b[row]) * c;
            s.alongU = s.alongU + (da[col] * b[row]) * c;
            s.alongV = s.alongV + (a[col] * db[row]) * c;
            const double size = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z);
            s.sizeU += std::fabs(da[col] * b[row]) * size;
            s.sizeV += std::fabs(a[col] * db[row]) * size;
        }
    }
    return s;
}

// A derivative that vanishes (along an edge drawn into a point) keeps, at parameters that
// are no short binary fractions, a residue of rounding far below its terms: it is zero.
constexpr double kRoundingResidue = 1e-12;
void clearResidue(const Vector& derivative, double size, double out[3]) {
    const bool residue = length(derivative) <= kRoundingResidue * size;
    out[0] = residue ? 0.0 : derivative.x;
    out[1] = residue ? 0.0 : derivative.y;
    out[2] = residue ? 0.0 : derivative.z;
}

// The unit normal in model space at (u, v), on the side of alongU x alongV: the lit
// surface's tests and fallbacks (tessellation/surface_normals.h) on these derivatives,
// and where they give a direction, the one the exports have always written.
Vector normalAt(const NetPatch& patch, double u, double v) {
    auto fromDerivatives = [&patch](double atU, double atV, SurfaceNormal* out) {
        const Sample s = evaluate(patch, atU, atV);
        double su[3], sv[3];
        clearResidue(s.alongU, s.sizeU, su);
        clearResidue(s.alongV, s.sizeV, sv);
        SurfaceNormal unitDerivatives;
        const NormalOutcome outcome = judgeDerivatives(su, sv, &unitDerivatives);
        if (outcome == NormalOutcome::kNormal) {
            const Vector n = cross(s.alongU, s.alongV);
            const Vector unit = (1.0 / length(n)) * n;
            *out = SurfaceNormal{unit.x, unit.y, unit.z};
        }
        return outcome;
    };
    const SurfaceNormal n = normalWithFallbacks(fromDerivatives, u, v);
    return {n.x, n.y, n.z};  // where the net is a point or a line, the export axes' (0, 0, 1): toward the viewer
}

// The point and unit normal at (u, v), both in the export axes.
void exportSample(const NetPatch& patch, double u, double v, Vector* point, Vector* normal) {
    const Vector p = evaluate(patch, u, v).point;
    const Vector n = normalAt(patch, u, v);
    const double model[3] = {p.x, p.y, p.z};
    const double modelNormal[3] = {n.x, n.y, n.z};
    double axes[3], normalAxes[3];
    toExportAxes(model, axes);
    toExportAxes(modelNormal, normalAxes);
    *point = {axes[0], axes[1], axes[2]};
    *normal = {normalAxes[0], normalAxes[1], normalAxes[2]};
}

double clampChannel(double value) { return std::min(255.0, std::max(0.0, value)) / 255.0; }

// The bounding box of the positions, and the colours from it.
void boundAndColour(MeshArrays* mesh, double viewScale) {
    const size_t vertices = static_cast<size_t>(mesh->vertexCount);
    for (int c = 0; c < 3; ++c) {
        mesh->minimum[c] = INFINITY;
        mesh->maximum[c] = -INFINITY;
    }
    for (size_t n = 0; n < vertices; ++n) {
        for (int c = 0; c < 3; ++c) {
            mesh->minimum[c] = std::min(mesh->minimum[c], mesh->positions[3 * n + c]);
            mesh->maximum[c] = std::max(mesh->maximum[c], mesh->positions[3 * n + c]);
        }
    }

    // Colours from the positions as written, so that a flat side is exactly flat: the
    // view's x, y and depth at both angles 0 are viewScale times the model's x, y and z
    // (three at the starting zoom), which are x, -y and -z here.
    for (size_t n = 0; n < vertices; ++n) {
        for (int c = 0; c < 3; ++c) {
            const double sign = c == 0 ? 1.0 : -1.0;
            const double low = c == 0 ? mesh->minimum[c] : -static_cast<double>(mesh->maximum[c]);
            const double distance = viewScale * (sign * mesh->positions[3 * n + c] - low);
            const double range = viewScale * (static_cast<double>(mesh->maximum[c]) - mesh->minimum[c]);
            mesh->colours[3 * n + c] = static_cast<float>(clampChannel(distance * range / 255.0));
        }
    }
}

}  // namespace

void tessellatePatchInto(const NetPatch& patch, int32_t steps, MeshPoint* exact, MeshArrays* mesh, double viewScale) {
    const int32_t side = steps + 1;
    mesh->vertexCount = side * side;
    mesh->triangleCount = 2 * steps * steps;
    for (int32_t j = 0; j < side; ++j) {
        for (int32_t i = 0; i < side; ++i) {
            const size_t n = static_cast<size_t>(j) * side + i;
            const double u = static_cast<double>(i) / steps;
            const double v = static_cast<double>(j) / steps;
            Vector point, normal;
            exportSample(patch, u, v, &point, &normal);
            exact[n] = point;  // the position before it becomes floats
            const double axes[3] = {point.x, point.y, point.z};
            const double normalAxes[3] = {normal.x, normal.y, normal.z};
            for (int c = 0; c < 3; ++c) {
                mesh->positions[3 * n + c] = static_cast<float>(axes[c]);
                mesh->normals[3 * n + c] = static_cast<float>(normalAxes[c]);
            }
            mesh->texcoords[2 * n] = static_cast<float>(u);
            mesh->texcoords[2 * n + 1] = static_cast<float>(v);
        }
    }

    // Two triangles a quad, counter-clockwise about alongU x alongV; the signed area they
    // cover in the front view decides whether they face the viewer.
    double frontArea = 0.0;
    auto area = [&](size_t a, size_t b, size_t c) {
        const Vector p = exact[a], q = exact[b], r = exact[c];
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    size_t t = 0;
    for (int32_t j = 0; j < steps; ++j) {
        for (int32_t i = 0; i < steps; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * side + i);
            const uint32_t b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(side);
            const uint32_t d = c + 1;
            const uint32_t corners[6] = {a, b, d, a, d, c};
            for (uint32_t corner : corners) mesh->indices[t++] = corner;
            frontArea += area(a, b, d) + area(a, d, c);
        }
    }
    if (frontArea < 0.0) {
        for (size_t k = 0; k < t; k += 3) std::swap(mesh->indices[k + 1], mesh->indices[k + 2]);
        const size_t components = 3 * static_cast<size_t>(mesh->vertexCount);
        for (size_t k = 0; k < components; ++k) mesh->normals[k] = -mesh->normals[k] + 0.0f;  // no -0
    }

    boundAndColour(mesh, viewScale);
}

namespace {

// The samples of one patch edge, t = 0..steps, in the order its four control points go.
struct PatchEdge {
    int32_t points[4];    // the control point numbers k along the edge
    int32_t column0, row0;  // sample (column, row) at t = 0, in units of steps
    int32_t columnStep, rowStep;  // per t
};
constexpr PatchEdge kEdges[4] = {
    {{0, 1, 2, 3}, 0, 0, 1, 0},      // v = 0
    {{3, 7, 11, 15}, 1, 0, 0, 1},    // u = 1
    {{12, 13, 14, 15}, 0, 1, 1, 0},  // v = 1
    {{0, 4, 8, 12}, 0, 0, 0, 1},     // u = 0
};

// Groups of samples that are one vertex: a union-find whose root is a group's first
// sample, so the groups do not depend on the order in which samples are united.
uint32_t findGroup(uint32_t* parent, uint32_t n) {
    while (parent[n] != n) n = parent[n] = parent[parent[n]];
    return n;
}
void uniteGroups(uint32_t* parent, uint32_t a, uint32_t b) {
    a = findGroup(parent, a);
    b = findGroup(parent, b);
    if (a < b) parent[b] = a;
    if (b < a) parent[a] = b;
}

bool edgeBefore(const EdgeRecord& a, const EdgeRecord& b) {
    if (!std::equal(a.points, a.points + 4, b.points)) {
        return std::lexicographical_compare(a.points, a.points + 4, b.points, b.points + 4);
    }
    return a.patch != b.patch ? a.patch < b.patch : a.edge < b.edge;
}

bool cornerBefore(const CornerRecord& a, const CornerRecord& b) {
    return a.point != b.point ? a.point < b.point : a.sample < b.sample;
}

// Where each patch's samples are: patch after patch, row after row, each patch steps x
// steps quads or, with grids, its own across x down.
struct SampleNumbering {
    int32_t steps;
    const PatchGrid* grids;  // null: steps x steps each
    const uint32_t* first;   // with grids: each patch's first sample, and the total after the last
    int32_t patchCount;
    size_t perPatch;         // without grids
    int32_t across(int32_t patch) const { return grids ? grids[patch].across : steps; }
    int32_t down(int32_t patch) const { return grids ? grids[patch].down : steps; }
    size_t base(int32_t patch) const { return grids ? first[patch] : static_cast<size_t>(patch) * perPatch; }
    uint32_t at(int32_t patch, int32_t column, int32_t row) const {
        return static_cast<uint32_t>(base(patch) + static_cast<size_t>(row) * (across(patch) + 1) + column);
    }
    // The quads along an edge: across for the rows v = 0 and 1, down for the columns.
    int32_t edgeSteps(int32_t patch, const PatchEdge& e) const { return e.columnStep ? across(patch) : down(patch); }
    uint32_t onEdge(int32_t patch, const PatchEdge& e, int32_t t) const {
        return at(patch, e.column0 * across(patch) + e.columnStep * t, e.row0 * down(patch) + e.rowStep * t);
    }
    uint32_t total() const { return static_cast<uint32_t>(grids ? first[patchCount] : patchCount * perPatch); }
    int32_t patchOf(uint32_t sample) const {
        if (!grids) return static_cast<int32_t>(sample / perPatch);
        return static_cast<int32_t>(std::upper_bound(first, first + patchCount + 1, sample) - first) - 1;
    }
};

uint32_t gridFirstSample[kMaxPatches + 1];

SampleNumbering numbering(const Model& model, int32_t steps, const PatchGrid* grids) {
    const size_t side = static_cast<size_t>(steps) + 1;
    if (grids) {
        gridFirstSample[0] = 0;
        for (int32_t p = 0; p < model.patchCount; ++p) {
            gridFirstSample[p + 1] = gridFirstSample[p] + static_cast<uint32_t>((grids[p].across + 1) * (grids[p].down + 1));
        }
    }
    return {steps, grids, gridFirstSample, model.patchCount, side * side};
}

// Unites the samples of edges that share their four control points (each with the
// first patch edge that has them), of edges drawn into a point, and of corners that
// share their control point.
void uniteSeams(const Model& model, const SampleNumbering& s, ModelWorkspace* w) {
    int32_t records = 0;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t e = 0; e < 4; ++e) {
            const PatchEdge& edge = kEdges[e];
            int32_t forward[4], backward[4];
            for (int32_t n = 0; n < 4; ++n) {
                forward[n] = model.patchPoints[p][edge.points[n]];
                backward[3 - n] = forward[n];
            }
            const bool reversed = std::lexicographical_compare(backward, backward + 4, forward, forward + 4);
            if (forward[0] == forward[1] && forward[1] == forward[2] && forward[2] == forward[3]) {
                for (int32_t t = 1; t <= s.edgeSteps(p, edge); ++t) {
                    uniteGroups(w->parent, s.onEdge(p, edge, 0), s.onEdge(p, edge, t));
                }
            }
            EdgeRecord& record = w->edges[records];
            std::copy(reversed ? backward : forward, (reversed ? backward : forward) + 4, record.points);
            record.patch = p;
            record.edge = e;
            record.reversed = reversed;
            const int32_t across = s.across(p), down = s.down(p);
            const int32_t corners[4][3] = {{0, 0, 0}, {3, across, 0}, {12, 0, down}, {15, across, down}};
            w->corners[records] = {model.patchPoints[p][corners[e][0]], s.at(p, corners[e][1], corners[e][2])};
            ++records;
        }
    }
    std::sort(w->edges, w->edges + records, edgeBefore);
    for (int32_t r = 1, first = 0; r < records; ++r) {
        const EdgeRecord& f = w->edges[first];
        const EdgeRecord& here = w->edges[r];
        if (!std::equal(f.points, f.points + 4, here.points)) {
            first = r;
            continue;
        }
        // Grids give a shared edge the same count from both sides (chord_grid.h).
        const int32_t steps = s.edgeSteps(here.patch, kEdges[here.edge]);
        if (steps != s.edgeSteps(f.patch, kEdges[f.edge])) continue;
        for (int32_t t = 0; t <= steps; ++t) {
            const int32_t there = f.reversed == here.reversed ? t : steps - t;
            uniteGroups(w->parent, s.onEdge(here.patch, kEdges[here.edge], t), s.onEdge(f.patch, kEdges[f.edge], there));
        }
    }
    std::sort(w->corners, w->corners + records, cornerBefore);
    for (int32_t r = 1, first = 0; r < records; ++r) {
        if (w->corners[r].point != w->corners[first].point) {
            first = r;
            continue;
        }
        uniteGroups(w->parent, w->corners[r].sample, w->corners[first].sample);
    }
}

}  // namespace

void groupModelSamples(const Model& model, int32_t steps, ModelWorkspace* w, const PatchGrid* grids) {
    const SampleNumbering s = numbering(model, steps, grids);
    const uint32_t samples = s.total();
    for (int32_t p = 0; p < model.patchCount; ++p) {
        NetPatch patch;
        for (int32_t k = 0; k < kPointCount; ++k) patch.points[k] = model.points[model.patchPoints[p][k]];
        const int32_t across = s.across(p), down = s.down(p);
        for (int32_t j = 0; j <= down; ++j) {
            for (int32_t i = 0; i <= across; ++i) {
                const double u = static_cast<double>(i) / across;
                const double v = static_cast<double>(j) / down;
                exportSample(patch, u, v, &w->positions[s.at(p, i, j)], &w->normals[s.at(p, i, j)]);
            }
        }
    }
    for (uint32_t n = 0; n < samples; ++n) w->parent[n] = n;
    uniteSeams(model, s, w);

    // One way for the whole model: the signed volume the quads' triangles enclose about
    // the middle of the box, or where that is next to nothing, the front view's area.
    Vector low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t n = 0; n < samples; ++n) {
        const Vector p = w->positions[n];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vector middle = 0.5 * (low + high);
    double volume = 0.0;
    double frontArea = 0.0;
    auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector pa = w->positions[a] + -1.0 * middle, pb = w->positions[b] + -1.0 * middle;
        const Vector pc = w->positions[c] + -1.0 * middle;
        const Vector n = cross(pb, pc);
        volume += pa.x * n.x + pa.y * n.y + pa.z * n.z;
        frontArea += (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    };
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t j = 0; j < s.down(p); ++j) {
            for (int32_t i = 0; i < s.across(p); ++i) {
                addTriangle(s.at(p, i, j), s.at(p, i + 1, j), s.at(p, i + 1, j + 1));
                addTriangle(s.at(p, i, j), s.at(p, i + 1, j + 1), s.at(p, i, j + 1));
            }
        }
    }
    const Vector extent = high + -1.0 * low;
    const bool encloses = std::fabs(volume) > 1e-6 * extent.x * extent.y * extent.z;
    w->flip = encloses ? volume < 0.0 : frontArea < 0.0;

    // The vertices, in the order of their groups' first samples.
    uint32_t vertices = 0;
    for (uint32_t n = 0; n < samples; ++n) w->vertexOf[n] = UINT32_MAX;
    for (uint32_t n = 0; n < samples; ++n) {
        const uint32_t root = findGroup(w->parent, n);
        if (w->vertexOf[root] == UINT32_MAX) {
            w->vertexOf[root] = vertices;
            w->firstSample[vertices] = root;
            w->normalSums[vertices] = {0.0, 0.0, 0.0};
            ++vertices;
        }
        w->vertexOf[n] = w->vertexOf[root];
        w->normalSums[w->vertexOf[n]] = w->normalSums[w->vertexOf[n]] + w->normals[n];
    }
    w->vertexCount = static_cast<int32_t>(vertices);
}

void layOutModelMesh(const Model& model, int32_t steps, const ModelWorkspace& w, MeshArrays* mesh,
                     const PatchGrid* grids, double viewScale) {
    const SampleNumbering s = numbering(model, steps, grids);
    const size_t vertices = static_cast<size_t>(w.vertexCount);
    mesh->vertexCount = w.vertexCount;
    const double side1 = w.flip ? -1.0 : 1.0;
    for (size_t v = 0; v < vertices; ++v) {
        const uint32_t n = w.firstSample[v];
        const int32_t patch = s.patchOf(n);
        const size_t inPatch = n - s.base(patch);
        const size_t side = static_cast<size_t>(s.across(patch)) + 1;
        const double sum = length(w.normalSums[v]);
        const Vector normal = sum > 1e-12 ? (1.0 / sum) * w.normalSums[v] : w.normals[n];
        const double position[3] = {w.positions[n].x, w.positions[n].y, w.positions[n].z};
        const double unit[3] = {normal.x, normal.y, normal.z};
        for (int c = 0; c < 3; ++c) {
            mesh->positions[3 * v + c] = static_cast<float>(position[c]);
            mesh->normals[3 * v + c] = static_cast<float>(side1 * unit[c] + 0.0);  // + 0.0: no -0
        }
        mesh->texcoords[2 * v] = static_cast<float>(static_cast<double>(inPatch % side) / s.across(patch));
        mesh->texcoords[2 * v + 1] = static_cast<float>(static_cast<double>(inPatch / side) / s.down(patch));
    }

    size_t t = 0;
    auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        a = w.vertexOf[a];
        b = w.vertexOf[b];
        c = w.vertexOf[c];
        if (a == b || b == c || a == c) return;
        if (w.flip) std::swap(b, c);
        mesh->indices[t++] = a;
        mesh->indices[t++] = b;
        mesh->indices[t++] = c;
    };
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t j = 0; j < s.down(p); ++j) {
            for (int32_t i = 0; i < s.across(p); ++i) {
                emit(s.at(p, i, j), s.at(p, i + 1, j), s.at(p, i + 1, j + 1));
                emit(s.at(p, i, j), s.at(p, i + 1, j + 1), s.at(p, i, j + 1));
            }
        }
    }
    mesh->triangleCount = static_cast<int32_t>(t / 3);
    boundAndColour(mesh, viewScale);
}
