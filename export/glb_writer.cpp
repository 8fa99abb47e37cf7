#include "export/glb_writer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "export/gltf_colour.h"

namespace {

constexpr size_t kHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

void putWord(uint8_t* at, uint32_t word) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(word >> (8 * k));  // little-endian
}

// The bounds as the shortest decimals that read back to the floats' exact values (as
// doubles), so that readers compare them with the data exactly; the same digits on
// every build.
struct Bounds {
    char text[2][3][32];
};
Bounds boundsOf(const MeshArrays& mesh) {
    Bounds bounds{};
    for (int c = 0; c < 3; ++c) {
        const float values[2] = {mesh.minimum[c], mesh.maximum[c]};
        for (int side = 0; side < 2; ++side) {
            char* text = bounds.text[side][c];
            *std::to_chars(text, text + sizeof bounds.text[side][c] - 1, static_cast<double>(values[side])).ptr = '\0';
        }
    }
    return bounds;
}

// The counts and offsets, below 2^32, as printf's unsigned long on every platform.
unsigned long number(size_t value) { return static_cast<unsigned long>(value); }

}  // namespace

size_t layOutGlb(const MeshArrays& mesh, uint8_t* file, size_t capacity) {
    if (mesh.vertexCount < 1 || mesh.triangleCount < 0 ||
        capacity < glbCapacity(static_cast<size_t>(mesh.vertexCount), static_cast<size_t>(mesh.triangleCount))) {
        return 0;
    }
    const size_t vertices = static_cast<size_t>(mesh.vertexCount);
    const size_t indexCount = 3 * static_cast<size_t>(mesh.triangleCount);
    const size_t vec3Bytes = 3 * sizeof(float) * vertices;
    const size_t vec2Bytes = 2 * sizeof(float) * vertices;
    const size_t indexBytes = sizeof(uint32_t) * indexCount;
    const size_t normalAt = vec3Bytes, texcoordAt = 2 * vec3Bytes, colourAt = texcoordAt + vec2Bytes;
    const size_t indexAt = colourAt + vec3Bytes;
    const size_t binBytes = indexAt + indexBytes;  // every part a multiple of 4

    const Bounds b = boundsOf(mesh);
    char* json = reinterpret_cast<char*>(file) + kHeaderBytes + kChunkHeaderBytes;
    const int length = std::snprintf(
        json, kGlbJsonCapacity,
        "{\"asset\":{\"generator\":\"bezier\",\"version\":\"2.0\"},"
        "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"mesh\":0,\"name\":\"Bezier patch\"}],"
        "\"materials\":[{\"name\":\"surface\",\"doubleSided\":true,"
        "\"pbrMetallicRoughness\":{\"metallicFactor\":0,\"roughnessFactor\":0.8}}],"
        "\"meshes\":[{\"name\":\"Bezier patch\",\"primitives\":[{\"attributes\":"
        "{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2,\"COLOR_0\":3},\"indices\":4,\"material\":0,\"mode\":4}]}],"
        "\"accessors\":["
        "{\"bufferView\":0,\"componentType\":5126,\"count\":%lu,\"type\":\"VEC3\","
        "\"min\":[%s,%s,%s],\"max\":[%s,%s,%s]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":%lu,\"type\":\"VEC3\"},"
        "{\"bufferView\":2,\"componentType\":5126,\"count\":%lu,\"type\":\"VEC2\"},"
        "{\"bufferView\":3,\"componentType\":5126,\"count\":%lu,\"type\":\"VEC3\"},"
        "{\"bufferView\":4,\"componentType\":5125,\"count\":%lu,\"type\":\"SCALAR\"}],"
        "\"bufferViews\":["
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%lu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%lu,\"byteLength\":%lu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%lu,\"byteLength\":%lu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%lu,\"byteLength\":%lu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%lu,\"byteLength\":%lu,\"target\":34963}],"
        "\"buffers\":[{\"byteLength\":%lu}]}",
        number(vertices), b.text[0][0], b.text[0][1], b.text[0][2], b.text[1][0], b.text[1][1], b.text[1][2],
        number(vertices), number(vertices), number(vertices), number(indexCount), number(vec3Bytes), number(normalAt),
        number(vec3Bytes), number(texcoordAt), number(vec2Bytes), number(colourAt), number(vec3Bytes), number(indexAt),
        number(indexBytes), number(binBytes));
    if (length < 0 || static_cast<size_t>(length) >= kGlbJsonCapacity) return 0;
    const size_t jsonBytes = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);

    const size_t binChunk = kHeaderBytes + kChunkHeaderBytes + jsonBytes;
    const size_t total = binChunk + kChunkHeaderBytes + binBytes;
    putWord(file, 0x46546C67u);  // "glTF"
    putWord(file + 4, 2);
    putWord(file + 8, static_cast<uint32_t>(total));
    putWord(file + 12, static_cast<uint32_t>(jsonBytes));
    putWord(file + 16, 0x4E4F534Au);  // "JSON", written above
    std::memset(file + 20 + length, ' ', jsonBytes - static_cast<size_t>(length));
    putWord(file + binChunk, static_cast<uint32_t>(binBytes));
    putWord(file + binChunk + 4, 0x004E4942u);  // "BIN\0"

    uint8_t* bin = file + binChunk + kChunkHeaderBytes;
    std::memcpy(bin, mesh.positions, vec3Bytes);
    std::memcpy(bin + normalAt, mesh.normals, vec3Bytes);
    std::memcpy(bin + texcoordAt, mesh.texcoords, vec2Bytes);
    for (size_t k = 0; k < 3 * vertices; ++k) {
        const float linear = linearFromDisplay(mesh.colours[k]);
        std::memcpy(bin + colourAt + sizeof(float) * k, &linear, sizeof linear);
    }
    std::memcpy(bin + indexAt, mesh.indices, indexBytes);
    return total;
}
