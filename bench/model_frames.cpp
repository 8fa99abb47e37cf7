#include "bench/model_frames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "app/frame_pipeline.h"
#include "files/worker_threads.h"
#include "raster/lighting.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "tests/model_fixtures.h"

namespace {

enum ModelKind { kTeapot, kGrid128, kGrid1024, kModelKinds };
const char* const kModelNames[kModelKinds] = {"teapot", "grid128", "grid1024"};
enum Mode { kPoint, kFilled, kLit, kModes };
const char* const kModeNames[kModes] = {"point", "filled", "lit"};
enum FrameKind { kTurning, kDrag };
const char* const kFrameNames[2] = {"turning", "drag"};

Model models[kModelKinds];
int32_t draggedPoint[kModelKinds];
bool modelsBuilt = false;

// The teapot as the tests build it (tests/tools/teapot/make_teapot.mjs, scale 32), which
// the build writes beside the benchmark; false where it could not.
bool readTeapot(Model* teapot) {
    static NetFile file;
    static NetModelSource source;
    char problem[4352];
    if (!readNetFile(BEZIER_TEAPOT_FILE, &file, problem, sizeof problem)) {
        std::fprintf(stderr, "no teapot: %s\n", problem);
        return false;
    }
    buildNetModel(file, 0, teapot, &source);
    return true;
}

bool buildModels() {
    if (modelsBuilt) return models[kTeapot].patchCount > 0;
    modelsBuilt = true;
    // Grids fitted to the image like the 32-patch one; the dragged point is a lattice
    // point in the middle, shared by four patches.
    buildGridModel(models[kGrid128], 16, 8, 320, 320);
    buildGridModel(models[kGrid1024], 32, 32, 320, 320);
    draggedPoint[kGrid128] = 12 * 49 + 24;
    draggedPoint[kGrid1024] = 48 * 97 + 48;
    // On the teapot, a corner of its first patch: on seams with its neighbours.
    if (!readTeapot(&models[kTeapot])) return false;
    draggedPoint[kTeapot] = models[kTeapot].patchPoints[0][0];
    return true;
}

// A turned view; every frame turns it by one unit and back (turning) or moves the dragged
// point by one pixel and back (drag).
void modelFrames(benchmark::State& state, ModelKind kind, Mode mode, FrameKind frame, int32_t threads) {
    if (!buildModels()) {
        state.SkipWithError("the teapot was not built (node and tests/node_modules)");
        return;
    }
    if (BEZIER_THREADS == 0 && threads > 1) {
        state.SkipWithError("a build without threads");
        return;
    }
    resetProgramState();
    useWorkerThreads(threads);
    installModel(models[kind]);
    const DisplayMode modes[kModes] = {DisplayMode::kSamplePoints, DisplayMode::kPositionColours, DisplayMode::kLit};
    interaction.mode = modes[mode];
    interaction.angleSourceX = 40;
    interaction.angleSourceZ = 300;
    if (frame == kDrag) {
        interaction.selected = draggedPoint[kind];
        interaction.dragging = 1;
        interaction.pressX = interaction.currentX = 400;
        interaction.pressY = interaction.currentY = 400;
    }
    renderFrame();
    for (auto _ : state) {
        if (frame == kDrag)
            interaction.currentX ^= 1;
        else
            interaction.angleSourceZ ^= 1;
        renderFrame();
        benchmark::ClobberMemory();
    }
    useWorkerThreads(1);
}

// The lighting of one patch alone (the built-in net at a turned view), grid and strips.
void PatchLighting(benchmark::State& state) {
    resetProgramState();
    interaction.mode = DisplayMode::kPositionColours;
    interaction.angleSourceX = 40;
    interaction.angleSourceZ = 300;
    renderFrame();
    static VertexColour colours[kVertexCount], stripColours[kStripVertexCount];
    for (auto _ : state) {
        lightPatch(controlNet.view, colours, stripColours);
        benchmark::ClobberMemory();
    }
}

std::string benchmarkName(int kind, int mode, int frame, int threads) {
    return std::string("ModelFrame/") + kModelNames[kind] + "/" + kModeNames[mode] + "/" + kFrameNames[frame] +
           "/threads:" + std::to_string(threads);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "a / b": the ratio of the medians and the least and greatest ratio of repetition i of a
// to repetition i of b.
void printRatio(const RepetitionTimes& times, const char* what, const std::string& a, const std::string& b) {
    const auto ta = times.find(a), tb = times.find(b);
    if (ta == times.end() || tb == times.end() || ta->second.empty() || tb->second.empty()) return;
    const size_t n = std::min(ta->second.size(), tb->second.size());
    double lo = 0, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = ta->second[i] / tb->second[i];
        lo = i == 0 ? r : std::min(lo, r);
        hi = i == 0 ? r : std::max(hi, r);
    }
    std::printf("  %-44s %7.3f   (%.3f .. %.3f, %zu pairs)\n", what, median(ta->second) / median(tb->second), lo, hi, n);
}

}  // namespace

void registerModelBenchmarks() {
    for (int kind = 0; kind < kModelKinds; ++kind)
        for (int mode = 0; mode < kModes; ++mode)
            for (int frame = 0; frame < 2; ++frame)
                for (int threads : {1, 4})
                    benchmark::RegisterBenchmark(benchmarkName(kind, mode, frame, threads).c_str(), modelFrames,
                                                 static_cast<ModelKind>(kind), static_cast<Mode>(mode),
                                                 static_cast<FrameKind>(frame), threads);
    benchmark::RegisterBenchmark("PatchLighting", PatchLighting);
}

void printModelRatios(const RepetitionTimes& times) {
    std::printf("\nModel frames: ratio of medians (range of per-repetition ratios)\n");
    char what[128];
    for (int kind = 0; kind < kModelKinds; ++kind) {
        const char* name = kModelNames[kind];
        for (int threads : {1, 4})
            for (int mode = kFilled; mode <= kLit; ++mode) {
                std::snprintf(what, sizeof what, "%s %s drag / turning, %d thread%s", name, kModeNames[mode], threads,
                              threads == 1 ? "" : "s");
                printRatio(times, what, benchmarkName(kind, mode, kDrag, threads),
                           benchmarkName(kind, mode, kTurning, threads));
            }
        for (int threads : {1, 4}) {
            std::snprintf(what, sizeof what, "%s lit / filled, turning, %d thread%s", name, threads, threads == 1 ? "" : "s");
            printRatio(times, what, benchmarkName(kind, kLit, kTurning, threads),
                       benchmarkName(kind, kFilled, kTurning, threads));
        }
        for (int mode = 0; mode < kModes; ++mode) {
            std::snprintf(what, sizeof what, "%s %s turning, 4 threads / 1", name, kModeNames[mode]);
            printRatio(times, what, benchmarkName(kind, mode, kTurning, 4), benchmarkName(kind, mode, kTurning, 1));
        }
    }
}
