#include "export/mesh_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/input.h"
#include "model_fixtures.h"
#include "test_support.h"

namespace {

uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | static_cast<uint32_t>(u16(b, at + 2)) << 16; }

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> directoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Each test runs in a fresh directory of its own, since the file goes to the current one.
class MeshExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEverything();
        char pattern[] = "/tmp/mesh_export_XXXXXX";
        dir = mkdtemp(pattern);
        previous = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous), 0);
        free(previous);
        std::string command = "chmod -R u+w " + dir + " && rm -rf " + dir;
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string dir;
    char* previous = nullptr;
};

TEST_F(MeshExportTest, FileHoldsTheSurfaceOnScreenInNestedChunks) {
    renderFrame();  // point mode, right after start-up
    exportMesh();
    const std::vector<uint8_t> file = readFile("surface.3ds");
    ASSERT_EQ(file.size(), 6713u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6), (std::vector<uint8_t>{0x4D, 0x4D, 0x39, 0x1A, 0x00, 0x00}));

    // Walk the chunks using their lengths: main > editor > object (name) > mesh > lists.
    struct Chunk {
        uint16_t id;
        uint32_t at, length;
    };
    std::vector<Chunk> seen;
    const uint16_t containers[] = {0x4D4D, 0x3D3D, 0x4000, 0x4100};
    size_t at = 0;
    size_t end = file.size();
    while (at < end) {
        const Chunk c{u16(file, at), static_cast<uint32_t>(at), u32(file, at + 2)};
        seen.push_back(c);
        ASSERT_LE(at + c.length, end);
        if (std::find(std::begin(containers), std::end(containers), c.id) != std::end(containers)) {
            end = at + c.length;
            at += 6 + (c.id == 0x4000 ? 1 : 0);  // the object's empty name
        } else {
            at += c.length;
        }
    }
    EXPECT_EQ(at, 6713u);
    const uint16_t ids[] = {0x4D4D, 0x3D3D, 0x4000, 0x4100, 0x4110, 0x4120};
    const uint32_t lengths[] = {6713, 6707, 6701, 6694, 3080, 3608};
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(seen[i].id, ids[i]);
        EXPECT_EQ(seen[i].length, lengths[i]);
    }
    EXPECT_EQ(file[18], 0);  // empty object name

    // The vertices are the samples of the frame on screen, though it is in point mode.
    EXPECT_EQ(u16(file, 31), 256);
    float v0[3];
    std::memcpy(v0, &file[33], sizeof v0);
    EXPECT_EQ(v0[0], -239.0f);
    EXPECT_EQ(v0[1], -25.0f);
    EXPECT_EQ(v0[2], 90.0f);

    // Faces: the first record, then every face turning the same way on the grid.
    EXPECT_EQ(u16(file, 3111), 450);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 3113, file.begin() + 3121),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00}));
    for (int f = 0; f < 450; ++f) {
        const size_t r = 3113 + 8 * f;
        const int a = u16(file, r), b = u16(file, r + 2), c = u16(file, r + 4);
        // Turning sense in grid coordinates (u index = n / 16, v index = n % 16).
        const int cross = (b / 16 - a / 16) * (c % 16 - a % 16) - (b % 16 - a % 16) * (c / 16 - a / 16);
        EXPECT_LT(cross, 0) << "face " << f;
        EXPECT_EQ(u16(file, r + 6), 0);
    }
}

TEST_F(MeshExportTest, RepeatedExportsAreIdenticalAndFollowTheView) {
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    exportMesh();
    const std::vector<uint8_t> first = readFile("surface.3ds");
    exportMesh();
    EXPECT_EQ(readFile("surface.3ds"), first);
    interaction.angleSourceZ = 100;
    interaction.mode = DisplayMode::kSamplePoints;
    renderFrame();
    exportMesh();
    EXPECT_NE(readFile("surface.3ds"), first);
    EXPECT_EQ(directoryEntries("."), (std::vector<std::string>{"surface.3ds"}));
}

TEST_F(MeshExportTest, WriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
    renderFrame();
    {
        std::ofstream old("surface.3ds", std::ios::binary);
        old << "previous";
    }
    // A file size limit makes the write fail part of the way, as a full disk would, and
    // holds for root too.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit small = {1000, saved.rlim_max};
    void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    exportMesh();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(readFile("surface.3ds"), (std::vector<uint8_t>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    EXPECT_EQ(directoryEntries("."), (std::vector<std::string>{"surface.3ds"}));
    exportMesh();  // and the next export succeeds
    EXPECT_EQ(readFile("surface.3ds").size(), 6713u);
}

TEST_F(MeshExportTest, DirectoryInTheWayIsLeftAloneAndNoTemporaryRemains) {
    renderFrame();
    ASSERT_EQ(mkdir("surface.3ds", 0755), 0);
    exportMesh();
    struct stat st;
    ASSERT_EQ(stat("surface.3ds", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(directoryEntries("."), (std::vector<std::string>{"surface.3ds"}));
}

}  // namespace

namespace {

// The bytes of each object of a file: its name and vertex and face counts.
struct ObjectSeen {
    std::string name;
    uint16_t vertices = 0, faces = 0;
    size_t firstVertexAt = 0;
};

// Walks main > editor > objects > mesh > lists by their lengths; false if a length runs
// past its container or the walk does not end at the file's end.
bool walkObjects(const std::vector<uint8_t>& file, std::vector<ObjectSeen>* objects) {
    if (file.size() < 12 || u16(file, 0) != 0x4D4D || u32(file, 2) != file.size()) return false;
    if (u16(file, 6) != 0x3D3D || u32(file, 8) != file.size() - 6) return false;
    size_t at = 12;
    while (at < file.size()) {
        if (u16(file, at) != 0x4000 || at + u32(file, at + 2) > file.size()) return false;
        const size_t end = at + u32(file, at + 2);
        ObjectSeen o;
        size_t name = at + 6;
        while (file[name] != 0) o.name += static_cast<char>(file[name++]);
        const size_t mesh = name + 1;
        if (u16(file, mesh) != 0x4100 || mesh + u32(file, mesh + 2) != end) return false;
        const size_t vertexList = mesh + 6;
        const size_t faceList = vertexList + u32(file, vertexList + 2);
        if (u16(file, vertexList) != 0x4110 || u16(file, faceList) != 0x4120 || faceList + u32(file, faceList + 2) != end)
            return false;
        o.vertices = u16(file, vertexList + 6);
        o.faces = u16(file, faceList + 6);
        o.firstVertexAt = vertexList + 8;
        objects->push_back(o);
        at = end;
    }
    return at == file.size();
}

// What `assimp info` says of a file.
struct AssimpInfo {
    bool read = false;
    long meshes = -1, vertices = -1, faces = -1;
    double minimum[3] = {}, maximum[3] = {};
};

AssimpInfo assimpInfo(const char* file) {
    AssimpInfo info;
    const std::string command = std::string(ASSIMP_PROGRAM) + " info " + file + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return info;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        std::sscanf(line, "Meshes: %ld", &info.meshes);
        std::sscanf(line, "Vertices: %ld", &info.vertices);
        std::sscanf(line, "Faces: %ld", &info.faces);
        std::sscanf(line, "Minimum point (%lf %lf %lf)", &info.minimum[0], &info.minimum[1], &info.minimum[2]);
        std::sscanf(line, "Maximum point (%lf %lf %lf)", &info.maximum[0], &info.maximum[1], &info.maximum[2]);
    }
    info.read = pclose(out) == 0;
    return info;
}

// Point mode draws no edge strips, but Tab's file of a model holds them all the same:
// the bytes a filled frame of the same view leaves for it.
TEST_F(MeshExportTest, TabInPointModeWritesTheStripsAFilledFrameWould) {
    static Model loaded;
    buildGridModel(loaded, 8, 4, 300, 200);
    ASSERT_TRUE(installModel(loaded));
    interaction.angleSourceX = 50;
    std::vector<uint8_t> files[2];
    for (const uint8_t filled : {1, 0}) {
        interaction.mode = filled ? DisplayMode::kPositionColours : DisplayMode::kSamplePoints;
        renderFrame();
        EXPECT_EQ(seamStrips.patchCount, filled ? 32 : 0);
        onKeyDown(kVkTab);
        files[filled] = readFile("surface.3ds");
    }
    std::vector<ObjectSeen> objects;
    ASSERT_TRUE(walkObjects(files[0], &objects));
    ASSERT_EQ(objects.size(), 32u);
    for (const ObjectSeen& object : objects) EXPECT_EQ(object.vertices, 289);
    EXPECT_TRUE(files[0] == files[1]);
}

TEST_F(MeshExportTest, AModelIsOneObjectPerPatchWithItsStripsAndAssimpReadsEveryOne) {
    ASSERT_STRNE(ASSIMP_PROGRAM, "") << "assimp (assimp-utils) is needed";
    static Model loaded;
    // 32 patches, and the most a model may have; wide enough apart that no triangle is
    // degenerate (assimp would split its mesh).
    const struct {
        int32_t across, down;
        float width, height;
    } cases[] = {{8, 4, 300, 200}, {32, 32, 3000, 3000}};
    for (const auto& c : cases) {
        buildGridModel(loaded, c.across, c.down, c.width, c.height);
        ASSERT_TRUE(installModel(loaded));
        interaction.mode = DisplayMode::kPositionColours;
        interaction.angleSourceX = 50;
        renderFrame();
        ASSERT_TRUE(exportMesh());
        const std::vector<uint8_t> file = readFile("surface.3ds");
        std::vector<ObjectSeen> objects;
        ASSERT_TRUE(walkObjects(file, &objects));
        const int32_t patches = c.across * c.down;
        ASSERT_EQ(objects.size(), static_cast<size_t>(patches));
        double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
        for (int32_t p = 0; p < patches; ++p) {
            EXPECT_EQ(objects[p].name, "patch" + std::to_string(p + 1));
            // The grid's 256 vertices, then the strips' 33 as drawn.
            EXPECT_EQ(objects[p].vertices, 289);
            EXPECT_EQ(objects[p].faces, 512);
            const uint8_t* written = &file[objects[p].firstVertexAt];
            EXPECT_EQ(std::memcmp(written, &gridMesh.vertices[p * kVertexCount], 12 * 256), 0) << p;
            EXPECT_EQ(std::memcmp(written + 12 * 256, &seamStrips.vertices[p * kStripVertexCount], 12 * 33), 0) << p;
            // Every face, the strips' too, turns the same way in (u, v) sample steps.
            auto sampleAt = [](int n, int* i, int* j) {
                *i = n < 256 ? n / 16 + 1 : (n < 272 || n == 288 ? 0 : n - 271);
                *j = n < 256 ? n % 16 : (n < 272 ? n - 256 : 16);
            };
            const size_t faces = objects[p].firstVertexAt + 12 * 289 + 8;
            for (int f = 0; p == 0 && f < 512; ++f) {
                int i[3], j[3];
                for (int k = 0; k < 3; ++k) sampleAt(u16(file, faces + 8 * f + 2 * k), &i[k], &j[k]);
                EXPECT_LT((i[1] - i[0]) * (j[2] - j[0]) - (j[1] - j[0]) * (i[2] - i[0]), 0) << "face " << f;
            }
            for (int32_t n = 0; n < kPatchVertexCount; ++n) {
                const MeshVertex& v = n < kVertexCount ? gridMesh.vertices[p * kVertexCount + n]
                                                       : seamStrips.vertices[p * kStripVertexCount + n - kVertexCount];
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min<double>(lo[a], (&v.x)[a]);
                    hi[a] = std::max<double>(hi[a], (&v.x)[a]);
                }
            }
        }
        const AssimpInfo info = assimpInfo("surface.3ds");
        ASSERT_TRUE(info.read) << patches;
        EXPECT_EQ(info.meshes, patches);
        EXPECT_EQ(info.vertices, 289 * patches);
        EXPECT_EQ(info.faces, 512 * patches);
        // assimp turns the file's z-up space to y-up: (x, y, z) becomes (x, z, -y).
        EXPECT_EQ(info.minimum[0], lo[0]);
        EXPECT_EQ(info.maximum[0], hi[0]);
        EXPECT_EQ(info.minimum[1], lo[2]);
        EXPECT_EQ(info.maximum[1], hi[2]);
        EXPECT_EQ(info.minimum[2], -hi[1]);
        EXPECT_EQ(info.maximum[2], -lo[1]);
    }
    // A lone patch again: today's one unnamed object of 6,713 bytes.
    resetEverything();
    renderFrame();
    ASSERT_TRUE(exportMesh());
    const AssimpInfo info = assimpInfo("surface.3ds");
    EXPECT_EQ(readFile("surface.3ds").size(), 6713u);
    EXPECT_EQ(info.meshes, 1);
    EXPECT_EQ(info.vertices, 256);
    EXPECT_EQ(info.faces, 450);
}

}  // namespace
