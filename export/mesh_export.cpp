#include "export/mesh_export.h"

#include <cstdio>
#include <cstring>

#include "files/file_store.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/seam_strips.h"

namespace {

// One object per patch, each at most this long: header, a name of up to 10 bytes with
// its end, the mesh, vertex and face list headers, the counts and the records (a model's
// patch with its strips).
constexpr uint32_t kMaxObjectSize = 6 + 11 + 6 + 8 + 12 * kPatchVertexCount + 8 + 8 * kPatchTriangleCount;
static_assert(kPatchVertexCount <= 0xFFFF && kPatchTriangleCount <= 0xFFFF, "the format's counts are 16 bits");
constexpr uint32_t kBufferSize = 6 + 6 + kMaxPatches * kMaxObjectSize;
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

void vertex(Writer& w, const MeshVertex& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

// The drawing list turns the two triangles of a quad opposite ways; readers take the
// turning sense as the front, so the second of each quad is written (b + 16, b + 1,
// b + 17), turning like the first. The strips' quads follow the same pattern.
void face(Writer& w, const MeshTriangle& tri, bool secondOfQuad) {
    w.u16(tri.index[0]);
    w.u16(secondOfQuad ? tri.index[2] : tri.index[1]);
    w.u16(secondOfQuad ? tri.index[1] : tri.index[2]);
    w.u16(0);  // flags
}

// One object: vertices first .. first + count - 1 of the mesh and the triangle list, and
// where `strips` is not null that patch's 33 strip samples and 62 strip triangles after.
void writeObject(Writer& w, uint32_t first, uint32_t count, const MeshVertex* strips, const char* name) {
    const uint32_t object = w.open(kObjectChunk);
    for (const char* c = name; *c != '\0'; ++c) exportBuffer[w.at++] = static_cast<uint8_t>(*c);
    exportBuffer[w.at++] = 0;  // the name's end
    const uint32_t mesh = w.open(kTriangleMeshChunk);

    const uint32_t vertexList = w.open(kVertexListChunk);
    w.u16(static_cast<uint16_t>(count + (strips ? kStripVertexCount : 0)));
    for (uint32_t n = first; n < first + count; ++n) vertex(w, gridMesh.vertices[n]);
    if (strips)
        for (int n = 0; n < kStripVertexCount; ++n) vertex(w, strips[n]);
    w.close(vertexList);

    const uint32_t faceList = w.open(kFaceListChunk);
    w.u16(static_cast<uint16_t>(gridMesh.triangleCount + (strips ? kStripTriangleCount : 0)));
    for (uint32_t t = 0; t < gridMesh.triangleCount; ++t) face(w, gridMesh.triangles[t], (t & 1) != 0);
    if (strips)
        for (int t = 0; t < kStripTriangleCount; ++t) face(w, stripTriangles[t], (t & 1) != 0);
    w.close(faceList);

    w.close(mesh);
    w.close(object);
}

}  // namespace

uint32_t buildMeshFile(const uint8_t** bytes) {
    Writer w;
    const uint32_t main = w.open(kMainChunk);
    const uint32_t editor = w.open(kEditorChunk);
    // The mesh as last evaluated: one object per patch, each within the format's 16-bit
    // counts. A lone patch is one unnamed object; a model's are "patch1", "patch2", ...,
    // each with its strips where they were evaluated with it.
    const uint32_t vertexCount = gridMesh.vertexCount < kMaxMeshVertices ? gridMesh.vertexCount : kMaxMeshVertices;
    const uint32_t patches = vertexCount <= kVertexCount ? 1 : (vertexCount + kVertexCount - 1) / kVertexCount;
    for (uint32_t p = 0; p < patches; ++p) {
        const uint32_t first = p * kVertexCount;
        const uint32_t count = vertexCount - first < kVertexCount ? vertexCount - first : kVertexCount;
        char name[11] = "";
        if (patches > 1) std::snprintf(name, sizeof name, "patch%u", static_cast<unsigned>(p + 1));
        const bool strips = patches > 1 && count == kVertexCount && p < static_cast<uint32_t>(seamStrips.patchCount);
        writeObject(w, first, count, strips ? seamStrips.vertices + p * kStripVertexCount : nullptr, name);
    }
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
