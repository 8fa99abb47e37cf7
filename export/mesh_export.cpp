#include "export/mesh_export.h"

#include <cstring>

#include "files/file_store.h"
#include "tessellation/grid_mesh.h"

namespace {

constexpr uint32_t kBufferSize = 64 * 1024;
uint8_t exportBuffer[kBufferSize];

constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kEditorChunk = 0x3D3D;
constexpr uint16_t kObjectChunk = 0x4000;
constexpr uint16_t kTriangleMeshChunk = 0x4100;
constexpr uint16_t kVertexListChunk = 0x4110;
constexpr uint16_t kFaceListChunk = 0x4120;

struct Writer {
    uint32_t at = 0;
    void u16(uint16_t v) {
        exportBuffer[at++] = static_cast<uint8_t>(v);
        exportBuffer[at++] = static_cast<uint8_t>(v >> 8);
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // A chunk header whose length is filled in by close(), once its end is known.
    uint32_t open(uint16_t id) {
        const uint32_t start = at;
        u16(id);
        u32(0);
        return start;
    }
    void close(uint32_t start) {
        const uint32_t end = at;
        at = start + 2;
        u32(end - start);
        at = end;
    }
};

}  // namespace

uint32_t buildMeshFile(const uint8_t** bytes) {
    Writer w;
    const uint32_t main = w.open(kMainChunk);
    const uint32_t editor = w.open(kEditorChunk);
    const uint32_t object = w.open(kObjectChunk);
    exportBuffer[w.at++] = 0;  // the object's name: the empty string
    const uint32_t mesh = w.open(kTriangleMeshChunk);

    const uint32_t vertexList = w.open(kVertexListChunk);
    w.u16(static_cast<uint16_t>(gridMesh.vertexCount));
    for (uint32_t n = 0; n < gridMesh.vertexCount && n < kVertexCount; ++n) {
        w.f32(gridMesh.vertices[n].x);
        w.f32(gridMesh.vertices[n].y);
        w.f32(gridMesh.vertices[n].z);
    }
    w.close(vertexList);

    const uint32_t faceList = w.open(kFaceListChunk);
    w.u16(gridMesh.triangleCount);
    for (uint32_t t = 0; t < gridMesh.triangleCount; ++t) {
        const MeshTriangle& tri = gridMesh.triangles[t];
        // The drawing list turns the two triangles of a quad opposite ways; readers take
        // the turning sense as the front, so the second of each quad is written
        // (b + 16, b + 1, b + 17), turning like the first.
        const bool secondOfQuad = (t & 1) != 0;
        w.u16(tri.index[0]);
        w.u16(secondOfQuad ? tri.index[2] : tri.index[1]);
        w.u16(secondOfQuad ? tri.index[1] : tri.index[2]);
        w.u16(0);  // flags
    }
    w.close(faceList);

    w.close(mesh);
    w.close(object);
    w.close(editor);
    w.close(main);
    *bytes = exportBuffer;
    return w.at;
}

bool exportMesh(FileFailure* failure) {
    const uint8_t* bytes = nullptr;
    const uint32_t size = buildMeshFile(&bytes);
    return replaceFile(kExportFileName, bytes, size, failure);  // a failure leaves the old file
}
