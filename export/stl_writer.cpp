/*
 * Writes the triangles as fixed-size binary records that share no vertices. Corners are looked up
 * through the indices, turned to z-up and used to compute a facet normal; the mesh's own smooth
 * normals are not used. Numbers go out low byte first by shifting, so the machine's byte order
 * does not matter.
 */
#include "export/stl_writer.h"

#include <cmath>
#include <cstring>

namespace {

void appendU32(std::string* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendFloat(std::string* bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(bytes, bits);
}

// A position of the y-up mesh in z-up axes.
void zUp(const float* p, double out[3]) {
    out[0] = p[0];
    out[1] = -static_cast<double>(p[2]);
    out[2] = p[1];
}

}  // namespace

void buildStl(const SurfaceMesh& mesh, std::string* bytes) {
    bytes->clear();
    // The exact size: 64 steps give 8192 triangles, so 84 + 409600 = 409684 bytes.
    bytes->reserve(84 + 50 * static_cast<size_t>(mesh.triangleCount));
    // A header that begins with "solid" would mark an ASCII file to many readers.
    char header[80] = "bezier-export: a bicubic Bezier patch; z up, front view toward +y";
    // The full array goes out, with the zeros after the text, because the count must start at byte
    // 80.
    bytes->append(header, sizeof header);
    appendU32(bytes, static_cast<uint32_t>(mesh.triangleCount));
    for (int32_t t = 0; t < mesh.triangleCount; ++t) {
        double corner[3][3];
        for (int k = 0; k < 3; ++k) zUp(&mesh.positions[3 * mesh.indices[3 * static_cast<size_t>(t) + k]], corner[k]);
        const double e1[3] = {corner[1][0] - corner[0][0], corner[1][1] - corner[0][1], corner[1][2] - corner[0][2]};
        const double e2[3] = {corner[2][0] - corner[0][0], corner[2][1] - corner[0][1], corner[2][2] - corner[0][2]};
        double normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        const double size = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        // Dividing by a zero length would put NaN in the file.
        for (double& c : normal) c = size > 0.0 ? c / size : 0.0;  // a sliver has no side
        for (double c : normal) appendFloat(bytes, static_cast<float>(c));
        for (const double* p : corner) {
            for (int c = 0; c < 3; ++c) appendFloat(bytes, static_cast<float>(p[c]));
        }
        // Twelve floats make 48 bytes; these two complete the 50.
        bytes->push_back(0);
        bytes->push_back(0);
    }
}
