#include "export/obj_writer.h"

#include <charconv>
#include <cstdio>

namespace {

void appendFloat(std::string* text, float value) {
    char digits[32];
    // Without a format argument std::to_chars gives the shortest text that reads back as the same
    // float. It adds no terminator, hence the append by range.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text->append(digits, end);
}

void appendLine(std::string* text, const char* tag, const float* values, int count) {
    text->append(tag);
    for (int c = 0; c < count; ++c) {
        text->push_back(' ');
        appendFloat(text, values[c]);
    }
    text->push_back('\n');
}

}  // namespace

void buildObj(const SurfaceMesh& mesh, std::string* bytes) {
    std::string& text = *bytes;
    text.clear();
    text.reserve(static_cast<size_t>(mesh.vertexCount) * 120 + static_cast<size_t>(mesh.triangleCount) * 48);
    char line[160];
    if (mesh.patchCount == 1 && mesh.steps > 0) {
        std::snprintf(line, sizeof line,
                      "# bezier-export: a bicubic Bezier patch, %d x %d quads\n"
                      "# y up, front view from +z; colours after the positions\no surface\n",
                      mesh.steps, mesh.steps);
    } else if (mesh.steps == 0) {
        std::snprintf(line, sizeof line,
                      "# bezier-export: %d bicubic Bezier patch%s, each its own grid, seams shared\n"
                      "# y up, front view from +z; colours after the positions\no surface\n",
                      mesh.patchCount, mesh.patchCount == 1 ? "" : "es");
    } else {
        std::snprintf(line, sizeof line,
                      "# bezier-export: %d bicubic Bezier patches, %d x %d quads each, seams shared\n"
                      "# y up, front view from +z; colours after the positions\no surface\n",
                      mesh.patchCount, mesh.steps, mesh.steps);
    }
    text += line;
    for (int32_t n = 0; n < mesh.vertexCount; ++n) {
        const float position[6] = {mesh.positions[3 * n], mesh.positions[3 * n + 1],
                                   mesh.positions[3 * n + 2], mesh.colours[3 * n],
                                   mesh.colours[3 * n + 1], mesh.colours[3 * n + 2]};
        appendLine(&text, "v", position, 6);
    }
    for (int32_t n = 0; n < mesh.vertexCount; ++n) {
        const float uv[2] = {mesh.texcoords[2 * n], 1.0f - mesh.texcoords[2 * n + 1]};
        appendLine(&text, "vt", uv, 2);
    }
    for (int32_t n = 0; n < mesh.vertexCount; ++n) appendLine(&text, "vn", &mesh.normals[3 * n], 3);
    for (int32_t t = 0; t < mesh.triangleCount; ++t) {
        const uint32_t* corner = &mesh.indices[3 * static_cast<size_t>(t)];
        const unsigned a = corner[0] + 1, b = corner[1] + 1, c = corner[2] + 1;  // OBJ counts from 1
        std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
        text += line;
    }
}
