// No allocation after start-up: a thousand passes of the frame loop, each rendering a
// frame and dispatching one message (turns, drags, mode switches, exports, saves, P's
// pictures, G's glTF), with every allocator entry point of this binary counting its calls.

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/frame_loop.h"
#include "app/frame_pipeline.h"
#include "app/input.h"
#include "app/key_outputs.h"
#include "app/net_document.h"
#include "app/key_output_writers.h"
#include "export/png_encoder.h"
#include "export/mesh_export.h"
#include "model_fixtures.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

bool counting = false;
long allocations = 0;

void* counted(void* block) {
    if (counting) ++allocations;
    return block;
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }
void* realloc(void* block, size_t size) { return counted(__libc_realloc(block, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** block, size_t alignment, size_t size) {
    *block = counted(__libc_memalign(alignment, size));
    return *block ? 0 : ENOMEM;
}
void free(void* block) { __libc_free(block); }
}

void* operator new(size_t size) {
    if (void* block = malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new(size_t size, std::align_val_t alignment) {
    if (void* block = memalign(static_cast<size_t>(alignment), size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { free(block); }

namespace {

// A shell whose messages come from a fixed cycle of gestures, one per pass.
int32_t pass = 0;
int32_t written = 0;
int32_t reports = 0;

ShellMessage scripted(int32_t n) {
    const int32_t wiggle = (n / 29) % 7;  // the gestures drift so frames keep changing
    switch (n % 29) {
        case 0: return {nullptr, kWmRButtonDown, 0, packPosition(300, 300)};
        case 1: case 2: case 3: case 4:
            return {nullptr, kWmMouseMove, 0, packPosition(300 + 9 * (n % 29) + wiggle, 280 + 5 * (n % 29))};
        case 5: return {nullptr, kWmRButtonUp, 0, packPosition(340, 300)};
        case 6: {
            // Press on the marker of a point, wherever the last frame drew it.
            const ControlPoint& p = modelView.points[12];
            return {nullptr, kWmLButtonDown, 0, packPosition(static_cast<int32_t>(p.x) + 500, static_cast<int32_t>(p.y) + 500)};
        }
        case 7: case 8: case 9: case 10: case 11:
            return {nullptr, kWmMouseMove, 0, packPosition(600 + 40 * (n % 29) * (wiggle - 3), 500 - 30 * (n % 29))};
        case 12: return {nullptr, kWmLButtonUp, 0, 0};
        case 13: return {nullptr, kWmKeyDown, kVkSpace, 0};
        case 14: return {nullptr, kWmKeyDown, kVkTab, 0};
        case 15: return {nullptr, kWmKeyDown, kVkS, 0};
        case 16: return {nullptr, kWmKeyDown, kVkH, 0};
        case 17: return {nullptr, kWmKeyDown, kVkP, 0};
        case 18: return {nullptr, kWmKeyDown, kVkG, 0};
        // The seams shown and the tangents kept every other cycle, drags included.
        case 19: return {nullptr, kWmKeyDown, kVkC, 0};
        case 20: return {nullptr, kWmKeyDown, kVkT, 0};
        default: return {nullptr, kWmMouseMove, 0, packPosition(n % 1000, (n * 7) % 1000)};
    }
}

const Shell kScriptedShell = {
    .startUp = [] {},
    .present = [](const FrameImage&) {},
    .pause = [] {},
    .peekMessage = [] { return true; },
    .takeMessage =
        [](ShellMessage* message) {
            *message = scripted(pass++);
            return true;
        },
    .dispatchMessage = [](const ShellMessage& m) { dispatchEvent(m.window, m.message, m.wParam, m.lParam); },
    .defaultHandling = [](WindowHandle, uint32_t, WParam, LParam) -> EventResult { return 0; },
    .postQuit = [](int32_t) {},
    .shutDown = [](int32_t) {},
    .reportOutput =
        [](const OutputReport& report) {
            ++reports;
            written += report.written ? 1 : 0;
        },
    .showHelp = [] {},
    .skipUnchangedFrames = false,
};

// A thousand passes from start-up, with the model `loaded` (or the built-in net) opened
// before the loop starts, as the programs open a file, or with the net file `netText`
// opened, whose saves then read it again, merge and replace it. `exportSize` < 0: the
// export's size is not checked.
void runThousandPasses(const Model* loaded, const char* netText, off_t exportSize) {
    char scratch[] = "/tmp/bezier-allocation-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(scratch), 0);  // the exports land here

    // P's and G's writers as the programs install them.
    installKeyOutputs(&keyOutputWriters());
    resetProgramState();
    if (loaded) {
        ASSERT_TRUE(installModel(*loaded));
    }
    if (netText != nullptr) {
        FILE* file = std::fopen("net.bpt", "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(netText, file);
        std::fclose(file);
        static NetProblem problem;
        ASSERT_TRUE(openNetDocument("net.bpt", 0, &problem)) << problem.text;
    }
    pass = written = reports = 0;
    allocations = 0;
    startViewer(kScriptedShell);
    ShellMessage message{};
    counting = true;
    for (int frame = 0; frame < 1000; ++frame) runFramePass(kScriptedShell, &message);
    counting = false;

    struct stat exported {}, pictured {};
    const bool exportedFile = stat(kExportFileName, &exported) == 0;
    const bool picturedFile = stat(kPictureFileName, &pictured) == 0;
    struct stat modelled {};
    const bool modelledFile = stat(kModelFileName, &modelled) == 0;
    if (DIR* folder = opendir(".")) {  // the export and whatever else the run wrote
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.') unlink(entry->d_name);
        closedir(folder);
    }
    ASSERT_EQ(chdir(home), 0);
    EXPECT_EQ(rmdir(scratch), 0);

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(pass, 1000);
    EXPECT_GT(reports, 100);  // Tab, S, P and G, every 29 passes
    EXPECT_GE(written, 68);   // every export and picture at least
    EXPECT_TRUE(exportedFile);
    if (exportSize >= 0) {
        EXPECT_EQ(exported.st_size, exportSize);
    }
    EXPECT_TRUE(picturedFile);
    EXPECT_TRUE(modelledFile);
    EXPECT_GT(modelled.st_size, 0);
    resetNetDocument();
    installShell(nullptr);
    installKeyOutputs(nullptr);
}

TEST(Allocation, NoneAfterStartUpOverAThousandFramesWithInputAndExports) {
    runThousandPasses(nullptr, nullptr, kExportFileSize);
}

TEST(Allocation, NoneWithAModelOf32PatchesOpened) {
    static Model loaded;
    buildGridModel(loaded, 8, 4, 300, 240);
    // Per patch an object of 6,701 bytes, its edge strips' 33 vertices (12 bytes each) and
    // 62 faces (8 each), and its name, "patch1" .. "patch32", within the main and editor
    // chunks' 12.
    off_t size = 12;
    for (int p = 1; p <= 32; ++p) size += 6701 + 12 * 33 + 8 * 62 + static_cast<off_t>(std::to_string(p).size()) + 5;
    runThousandPasses(&loaded, nullptr, size);
}

TEST(Allocation, NoneWhenSavesReadTheOpenedFileAgainAndMergeIntoIt) {
    // Two patches of the index format sharing an edge: each S locks, reads, merges and
    // replaces the file.
    std::string text = "2\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n4,17,18,19,8,20,21,22,12,23,24,25,16,26,27,28\n28\n";
    for (int v = 0; v < 28; ++v) text += std::to_string(-90 + 20 * (v % 7)) + ", " + std::to_string(-60 + 30 * (v / 7)) + ", 5\n";
    runThousandPasses(nullptr, text.c_str(), -1);
}

}  // namespace
