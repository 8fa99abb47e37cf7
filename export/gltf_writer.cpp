// The one place tinygltf is compiled. It only writes here: no image coding, no file
// access of its own (the bytes go through replaceFile like every file the programs write).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "export/gltf_writer.h"

#include "export/gltf_colour.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Appends `count` floats (or the indices) to the buffer as one view, padded to 4 bytes.
int addView(tinygltf::Model* model, const void* data, size_t size, int target) {
    // Stays valid through the function, since only bufferViews grows besides the bytes themselves.
    std::vector<unsigned char>& buffer = model->buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    // Taken before the bytes are appended. It is a multiple of 4 because each earlier call left
    // the buffer padded.
    view.byteOffset = buffer.size();
    view.byteLength = size;
    view.target = target;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
    // The padding is not part of the view: three 16-bit indices give a byteLength of 6 while the
    // buffer grows by 8.
    buffer.resize((buffer.size() + 3) & ~static_cast<size_t>(3), 0);
    model->bufferViews.push_back(view);
    return static_cast<int>(model->bufferViews.size() - 1);
}

// count is in elements, not components or bytes, so a VEC3 accessor over 867 floats has a count of
// 289.
int addAccessor(tinygltf::Model* model, int view, int componentType, int type, size_t count) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.byteOffset = 0;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model->accessors.push_back(accessor);
    return static_cast<int>(model->accessors.size() - 1);
}

int addVertexAttribute(tinygltf::Model* model, const std::vector<float>& values, int type, size_t count) {
    const int view = addView(model, values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
    return addAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
}

}  // namespace

bool buildGltf(const SurfaceMesh& mesh, std::string* bytes, std::string* reason) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "bezier-export";
    model.buffers.resize(1);
    const size_t vertices = static_cast<size_t>(mesh.vertexCount);

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = 0;
    const int position = addVertexAttribute(&model, mesh.positions, TINYGLTF_TYPE_VEC3, vertices);
    model.accessors[position].minValues.assign(mesh.minimum, mesh.minimum + 3);
    model.accessors[position].maxValues.assign(mesh.maximum, mesh.maximum + 3);
    primitive.attributes["POSITION"] = position;
    primitive.attributes["NORMAL"] = addVertexAttribute(&model, mesh.normals, TINYGLTF_TYPE_VEC3, vertices);
    primitive.attributes["TEXCOORD_0"] = addVertexAttribute(&model, mesh.texcoords, TINYGLTF_TYPE_VEC2, vertices);
    std::vector<float> colours(mesh.colours.size());
    for (size_t k = 0; k < colours.size(); ++k) colours[k] = linearFromDisplay(mesh.colours[k]);
    primitive.attributes["COLOR_0"] = addVertexAttribute(&model, colours, TINYGLTF_TYPE_VEC3, vertices);

    // 16-bit indices while every index fits below 65535, the restart value glTF reserves.
    const size_t indexCount = mesh.indices.size();
    int view;
    int componentType;
    if (vertices <= 65535) {
        std::vector<uint16_t> shortIndices(mesh.indices.begin(), mesh.indices.end());
        view = addView(&model, shortIndices.data(), indexCount * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    } else {
        view = addView(&model, mesh.indices.data(), indexCount * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    primitive.indices = addAccessor(&model, view, componentType, TINYGLTF_TYPE_SCALAR, indexCount);

    tinygltf::Mesh surface;
    surface.name = "Bezier patch";
    surface.primitives.push_back(primitive);
    model.meshes.push_back(surface);

    // A patch is an open sheet, seen from both sides in the viewer.
    tinygltf::Material material;
    material.name = "surface";
    material.doubleSided = true;
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 0.8;
    model.materials.push_back(material);

    tinygltf::Node node;
    node.name = "Bezier patch";
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream stream;
    tinygltf::TinyGLTF gltf;
    if (!gltf.WriteGltfSceneToStream(&model, stream, true, false)) {  // pretty-printed, not binary
        *reason = "tinygltf could not lay out the file";
        return false;
    }
    *bytes = stream.str();
    return true;
}
