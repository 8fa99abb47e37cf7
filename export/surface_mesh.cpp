#include "export/surface_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "tessellation/bernstein.h"

namespace {

struct Vector {
    double x, y, z;
};

Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator*(double s, Vector a) { return {s * a.x, s * a.y, s * a.z}; }
Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vector a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

struct Sample {
    Vector point, alongU, alongV;  // model space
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
        }
    }
    return s;
}

// The derivatives' cross product is no direction when it is tiny beside them.
bool degenerate(const Sample& s, Vector n) {
    const double scale = s.alongU.x * s.alongU.x + s.alongU.y * s.alongU.y + s.alongU.z * s.alongU.z +
                         s.alongV.x * s.alongV.x + s.alongV.y * s.alongV.y + s.alongV.z * s.alongV.z;
    const double size = length(n);
    return size == 0.0 || !(size > 1e-9 * scale);
}

// The unit normal in model space at (u, v), on the side of alongU x alongV.
Vector normalAt(const NetPatch& patch, double u, double v) {
    const double towardU = u < 0.5 ? 1.0 : -1.0;
    const double towardV = v < 0.5 ? 1.0 : -1.0;
    for (double step : {0.0, 1e-7, 1e-5, 1e-3, 1e-1}) {
        const Sample s = evaluate(patch, u + towardU * step, v + towardV * step);
        const Vector n = cross(s.alongU, s.alongV);
        if (!degenerate(s, n)) return (1.0 / length(n)) * n;
    }
    return {0.0, 0.0, -1.0};  // the export axes' (0, 0, 1): toward the viewer
}

double clampChannel(double value) { return std::min(255.0, std::max(0.0, value)) / 255.0; }

// The bounding box of the positions, and the colours from it.
void boundAndColour(SurfaceMesh* mesh) {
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
    // start-up view's x, y and depth are three times the model's x, y and z, which are
    // x, -y and -z here.
    for (size_t n = 0; n < vertices; ++n) {
        for (int c = 0; c < 3; ++c) {
            const double sign = c == 0 ? 1.0 : -1.0;
            const double low = c == 0 ? mesh->minimum[c] : -static_cast<double>(mesh->maximum[c]);
            const double distance = kViewScale * (sign * mesh->positions[3 * n + c] - low);
            const double range = kViewScale * (static_cast<double>(mesh->maximum[c]) - mesh->minimum[c]);
            mesh->colours[3 * n + c] = static_cast<float>(clampChannel(distance * range / 255.0));
        }
    }
}

}  // namespace

void tessellateSurface(const NetPatch& patch, int32_t steps, SurfaceMesh* mesh) {
    const int32_t side = steps + 1;
    mesh->patchCount = 1;
    mesh->steps = steps;
    mesh->vertexCount = side * side;
    mesh->triangleCount = 2 * steps * steps;
    const size_t vertices = static_cast<size_t>(mesh->vertexCount);
    mesh->positions.assign(3 * vertices, 0.0f);
    mesh->normals.assign(3 * vertices, 0.0f);
    mesh->texcoords.assign(2 * vertices, 0.0f);
    mesh->colours.assign(3 * vertices, 0.0f);
    mesh->indices.assign(3 * static_cast<size_t>(mesh->triangleCount), 0);

    std::vector<double> exact(3 * vertices);  // the positions before they become floats
    for (int32_t j = 0; j < side; ++j) {
        for (int32_t i = 0; i < side; ++i) {
            const size_t n = static_cast<size_t>(j) * side + i;
            const double u = static_cast<double>(i) / steps;
            const double v = static_cast<double>(j) / steps;
            const Vector p = evaluate(patch, u, v).point;
            const Vector normal = normalAt(patch, u, v);
            const double model[3] = {p.x, p.y, p.z};
            const double modelNormal[3] = {normal.x, normal.y, normal.z};
            double axes[3], normalAxes[3];
            toExportAxes(model, axes);
            toExportAxes(modelNormal, normalAxes);
            for (int c = 0; c < 3; ++c) {
                exact[3 * n + c] = axes[c];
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
        const double* p = &exact[3 * a];
        const double* q = &exact[3 * b];
        const double* r = &exact[3 * c];
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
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
        for (size_t k = 0; k < mesh->indices.size(); k += 3) std::swap(mesh->indices[k + 1], mesh->indices[k + 2]);
        for (float& component : mesh->normals) component = -component + 0.0f;  // no -0
    }

    boundAndColour(mesh);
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

// Groups of samples that are one vertex: a union-find whose root is a group's first sample.
struct SampleGroups {
    std::vector<uint32_t> parent;
    uint32_t find(uint32_t n) {
        while (parent[n] != n) n = parent[n] = parent[parent[n]];
        return n;
    }
    void unite(uint32_t a, uint32_t b) {
        a = find(a);
        b = find(b);
        if (a < b) parent[b] = a;
        if (b < a) parent[a] = b;
    }
};

}  // namespace

void tessellateModelSurface(const Model& model, int32_t steps, SurfaceMesh* mesh) {
    const int32_t side = steps + 1;
    const size_t perPatch = static_cast<size_t>(side) * side;
    const size_t samples = static_cast<size_t>(model.patchCount) * perPatch;
    auto sampleOf = [&](int32_t patch, int32_t column, int32_t row) {
        return static_cast<uint32_t>(static_cast<size_t>(patch) * perPatch + static_cast<size_t>(row) * side + column);
    };
    std::vector<Vector> positions(samples), normals(samples);
    for (int32_t p = 0; p < model.patchCount; ++p) {
        NetPatch patch;
        for (int32_t k = 0; k < kPointCount; ++k) patch.points[k] = model.points[model.patchPoints[p][k]];
        for (int32_t j = 0; j < side; ++j) {
            for (int32_t i = 0; i < side; ++i) {
                const double u = static_cast<double>(i) / steps;
                const double v = static_cast<double>(j) / steps;
                const Vector point = evaluate(patch, u, v).point;
                const Vector normal = normalAt(patch, u, v);
                const double model3[3] = {point.x, point.y, point.z};
                const double normal3[3] = {normal.x, normal.y, normal.z};
                double axes[3], normalAxes[3];
                toExportAxes(model3, axes);
                toExportAxes(normal3, normalAxes);
                positions[sampleOf(p, i, j)] = {axes[0], axes[1], axes[2]};
                normals[sampleOf(p, i, j)] = {normalAxes[0], normalAxes[1], normalAxes[2]};
            }
        }
    }

    SampleGroups groups;
    groups.parent.resize(samples);
    std::iota(groups.parent.begin(), groups.parent.end(), 0u);
    auto edgeSample = [&](int32_t patch, const PatchEdge& e, int32_t t) {
        return sampleOf(patch, e.column0 * steps + e.columnStep * t, e.row0 * steps + e.rowStep * t);
    };
    struct FirstEdge {
        int32_t patch, edge;
        bool reversed;
    };
    std::map<std::array<int32_t, 4>, FirstEdge> firstEdges;
    std::map<int32_t, uint32_t> firstCorners;  // model point -> the first sample at it
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t e = 0; e < 4; ++e) {
            const PatchEdge& edge = kEdges[e];
            std::array<int32_t, 4> forward, backward;
            for (int32_t n = 0; n < 4; ++n) {
                forward[n] = model.patchPoints[p][edge.points[n]];
                backward[3 - n] = forward[n];
            }
            const bool reversed = backward < forward;
            if (forward[0] == forward[1] && forward[1] == forward[2] && forward[2] == forward[3]) {
                for (int32_t t = 1; t <= steps; ++t) groups.unite(edgeSample(p, edge, 0), edgeSample(p, edge, t));
            }
            const auto [first, isNew] = firstEdges.try_emplace(reversed ? backward : forward, FirstEdge{p, e, reversed});
            if (!isNew) {
                const FirstEdge& f = first->second;
                for (int32_t t = 0; t <= steps; ++t) {
                    const int32_t there = f.reversed == reversed ? t : steps - t;
                    groups.unite(edgeSample(p, edge, t), edgeSample(f.patch, kEdges[f.edge], there));
                }
            }
        }
        const int32_t corners[4][3] = {{0, 0, 0}, {3, steps, 0}, {12, 0, steps}, {15, steps, steps}};
        for (const auto& corner : corners) {
            const uint32_t sample = sampleOf(p, corner[1], corner[2]);
            const auto [first, isNew] = firstCorners.try_emplace(model.patchPoints[p][corner[0]], sample);
            if (!isNew) groups.unite(sample, first->second);
        }
    }

    // One way for the whole model: the signed volume the quads' triangles enclose about
    // the middle of the box, or where that is next to nothing, the front view's area.
    Vector low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (const Vector& p : positions) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vector middle = 0.5 * (low + high);
    double volume = 0.0;
    double frontArea = 0.0;
    auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector pa = positions[a] + -1.0 * middle, pb = positions[b] + -1.0 * middle;
        const Vector pc = positions[c] + -1.0 * middle;
        const Vector n = cross(pb, pc);
        volume += pa.x * n.x + pa.y * n.y + pa.z * n.z;
        frontArea += (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    };
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t j = 0; j < steps; ++j) {
            for (int32_t i = 0; i < steps; ++i) {
                addTriangle(sampleOf(p, i, j), sampleOf(p, i + 1, j), sampleOf(p, i + 1, j + 1));
                addTriangle(sampleOf(p, i, j), sampleOf(p, i + 1, j + 1), sampleOf(p, i, j + 1));
            }
        }
    }
    const Vector extent = high + -1.0 * low;
    const bool encloses = std::fabs(volume) > 1e-6 * extent.x * extent.y * extent.z;
    const bool flip = encloses ? volume < 0.0 : frontArea < 0.0;

    // The vertices, in the order of their groups' first samples.
    std::vector<uint32_t> vertexOf(samples, UINT32_MAX);
    std::vector<Vector> normalSums;
    std::vector<uint32_t> firstSample;
    for (uint32_t n = 0; n < samples; ++n) {
        const uint32_t root = groups.find(static_cast<uint32_t>(n));
        if (vertexOf[root] == UINT32_MAX) {
            vertexOf[root] = static_cast<uint32_t>(firstSample.size());
            firstSample.push_back(root);
            normalSums.push_back({0.0, 0.0, 0.0});
        }
        vertexOf[n] = vertexOf[root];
        normalSums[vertexOf[n]] = normalSums[vertexOf[n]] + normals[n];
    }
    const size_t vertices = firstSample.size();
    mesh->patchCount = model.patchCount;
    mesh->steps = steps;
    mesh->vertexCount = static_cast<int32_t>(vertices);
    mesh->positions.assign(3 * vertices, 0.0f);
    mesh->normals.assign(3 * vertices, 0.0f);
    mesh->texcoords.assign(2 * vertices, 0.0f);
    mesh->colours.assign(3 * vertices, 0.0f);
    const double side1 = flip ? -1.0 : 1.0;
    for (size_t v = 0; v < vertices; ++v) {
        const uint32_t n = firstSample[v];
        const size_t inPatch = n % perPatch;
        const double sum = length(normalSums[v]);
        const Vector normal = sum > 1e-12 ? (1.0 / sum) * normalSums[v] : normals[n];
        const double position[3] = {positions[n].x, positions[n].y, positions[n].z};
        const double unit[3] = {normal.x, normal.y, normal.z};
        for (int c = 0; c < 3; ++c) {
            mesh->positions[3 * v + c] = static_cast<float>(position[c]);
            mesh->normals[3 * v + c] = static_cast<float>(side1 * unit[c] + 0.0);  // + 0.0: no -0
        }
        mesh->texcoords[2 * v] = static_cast<float>(static_cast<double>(inPatch % side) / steps);
        mesh->texcoords[2 * v + 1] = static_cast<float>(static_cast<double>(inPatch / side) / steps);
    }

    mesh->indices.clear();
    mesh->indices.reserve(6 * static_cast<size_t>(model.patchCount) * steps * steps);
    auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        a = vertexOf[a];
        b = vertexOf[b];
        c = vertexOf[c];
        if (a == b || b == c || a == c) return;
        if (flip) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    };
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t j = 0; j < steps; ++j) {
            for (int32_t i = 0; i < steps; ++i) {
                emit(sampleOf(p, i, j), sampleOf(p, i + 1, j), sampleOf(p, i + 1, j + 1));
                emit(sampleOf(p, i, j), sampleOf(p, i + 1, j + 1), sampleOf(p, i, j + 1));
            }
        }
    }
    mesh->triangleCount = static_cast<int32_t>(mesh->indices.size() / 3);
    boundAndColour(mesh);
}
