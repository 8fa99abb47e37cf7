#include "export/glb_static_writer.h"

#include <cstdio>
#include <cstring>

#include "export/gltf_colour.h"

namespace {

constexpr size_t kJsonCapacity = 4096;
constexpr size_t kBytesPerVertex = (3 + 3 + 2 + 3) * sizeof(float);
// 44 bytes a vertex and 12 a triangle: 289 vertices with 512 triangles take 12716 + 6144 = 18860
// bytes.
constexpr size_t kBinCapacity = kBytesPerVertex * kKeyMaxVertices + 3 * sizeof(uint32_t) * kKeyMaxTriangles;
constexpr size_t kHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

char json[kJsonCapacity];
// The text is at most 4095 characters, which pads to 4096, so the checks on the counts and on the
// text's length together keep the layout inside this array.
alignas(4) uint8_t file[kHeaderBytes + 2 * kChunkHeaderBytes + kJsonCapacity + kBinCapacity];

// Shifting instead of copying fixes the byte order whatever the machine's: 0x46546C67 is stored as
// 67 6C 54 46, which reads "glTF".
void putWord(uint8_t* at, uint32_t word) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(word >> (8 * k));  // little-endian
}

// A float's value exactly, as the validator compares the bounds with the data.
double exact(float value) { return static_cast<double>(value); }

}  // namespace

const uint8_t* layOutGlb(const MeshArrays& mesh, size_t* size) {
    if (mesh.vertexCount < 1 || mesh.vertexCount > kKeyMaxVertices || mesh.triangleCount < 0 ||
        mesh.triangleCount > kKeyMaxTriangles) {
        return nullptr;
    }
    const size_t vertices = static_cast<size_t>(mesh.vertexCount);
    const size_t indexCount = 3 * static_cast<size_t>(mesh.triangleCount);
    const size_t vec3Bytes = 3 * sizeof(float) * vertices;
    const size_t vec2Bytes = 2 * sizeof(float) * vertices;
    const size_t indexBytes = sizeof(uint32_t) * indexCount;
    const size_t normalAt = vec3Bytes, texcoordAt = 2 * vec3Bytes, colourAt = texcoordAt + vec2Bytes;
    const size_t indexAt = colourAt + vec3Bytes;
    const size_t binBytes = indexAt + indexBytes;  // every part a multiple of 4

    const int length = std::snprintf(
        json, sizeof json,
        "{\"asset\":{\"generator\":\"bezier\",\"version\":\"2.0\"},"
        "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"mesh\":0,\"name\":\"Bezier patch\"}],"
        "\"materials\":[{\"name\":\"surface\",\"doubleSided\":true,"
        "\"pbrMetallicRoughness\":{\"metallicFactor\":0,\"roughnessFactor\":0.8}}],"
        "\"meshes\":[{\"name\":\"Bezier patch\",\"primitives\":[{\"attributes\":"
        "{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2,\"COLOR_0\":3},\"indices\":4,\"material\":0,\"mode\":4}]}],"
        "\"accessors\":["
        "{\"bufferView\":0,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC3\","
        "\"min\":[%.17g,%.17g,%.17g],\"max\":[%.17g,%.17g,%.17g]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC3\"},"
        "{\"bufferView\":2,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC2\"},"
        "{\"bufferView\":3,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC3\"},"
        "{\"bufferView\":4,\"componentType\":5125,\"count\":%zu,\"type\":\"SCALAR\"}],"
        "\"bufferViews\":["
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34963}],"
        "\"buffers\":[{\"byteLength\":%zu}]}",
        vertices, exact(mesh.minimum[0]), exact(mesh.minimum[1]), exact(mesh.minimum[2]), exact(mesh.maximum[0]),
        exact(mesh.maximum[1]), exact(mesh.maximum[2]), vertices, vertices, vertices, indexCount, vec3Bytes, normalAt,
        vec3Bytes, texcoordAt, vec2Bytes, colourAt, vec3Bytes, indexAt, indexBytes, binBytes);
    if (length < 0 || static_cast<size_t>(length) >= sizeof json) return nullptr;
    const size_t jsonBytes = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);

    const size_t binChunk = kHeaderBytes + kChunkHeaderBytes + jsonBytes;
    const size_t total = binChunk + kChunkHeaderBytes + binBytes;
    putWord(file, 0x46546C67u);  // "glTF"
    putWord(file + 4, 2);
    putWord(file + 8, static_cast<uint32_t>(total));
    putWord(file + 12, static_cast<uint32_t>(jsonBytes));
    putWord(file + 16, 0x4E4F534Au);  // "JSON"
    std::memcpy(file + 20, json, static_cast<size_t>(length));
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
    *size = total;
    return file;
}
