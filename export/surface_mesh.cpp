#include "export/surface_mesh.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

void tessellateSurface(const NetPatch& patch, int32_t steps, SurfaceMesh* mesh) {
    const int32_t side = steps + 1;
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
