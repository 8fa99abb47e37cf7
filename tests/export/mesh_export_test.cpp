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
    interaction.filled = 1;
    renderFrame();
    exportMesh();
    const std::vector<uint8_t> first = readFile("surface.3ds");
    exportMesh();
    EXPECT_EQ(readFile("surface.3ds"), first);
    interaction.angleSourceZ = 100;
    interaction.filled = 0;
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
