// Frame cost as a ratio to the floor of this machine: the best time, in the same run and
// binary, to fill a buffer of 4 MB (one image) or 8 MB (the frame and depth images) with
// 32-bit values. Timings on a shared machine are noisy, so run with repetitions; the
// ratios printed at the end use the medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "app/frame_pipeline.h"
#include "app/model_seams.h"
#include "app/net_document.h"
#include "app/view_navigation.h"
#include "scene/view_transform.h"
#include "bench/fill_floor.h"
#include "bench/model_frames.h"
#include "common/simd.h"
#include "platform/frame_scaling.h"
#include "raster/triangle.h"
#include "tests/model_fixtures.h"

namespace {

constexpr int32_t kFourMegabytes = 1000000;  // in 32-bit values
constexpr int32_t kEightMegabytes = 2000000;

void FillFloor(benchmark::State& state) {
    const auto kind = static_cast<FillKind>(state.range(1));
    const auto count = static_cast<int32_t>(state.range(0));
    state.SetLabel(fillKindName(kind));
    for (auto _ : state) {
        fillFloorBuffer(kind, count);
        benchmark::ClobberMemory();
    }
}

// Three views: the start-up one and two turned ones.
constexpr int32_t kViews[3][2] = {{0, 0}, {40, 300}, {128, 64}};

void setUpView(int filled, int view) {
    resetProgramState();
    interaction.mode = filled ? DisplayMode::kPositionColours : DisplayMode::kSamplePoints;
    interaction.angleSourceX = kViews[view][0];
    interaction.angleSourceZ = kViews[view][1];
}

// Every frame turns the view by one unit and back: what a frame costs while the user turns
// (the built-in net, or `shown`; lit or not).
void turnedFrames(benchmark::State& state, int filled, const Model* shown = nullptr, uint8_t lit = 0) {
    const int view = static_cast<int>(state.range(0));
    setUpView(filled, view);
    if (lit) interaction.shadedMode = DisplayMode::kLit;
    if (lit && filled) interaction.mode = DisplayMode::kLit;
    if (shown) installModel(*shown);
    renderFrame();
    int32_t turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        interaction.angleSourceZ = kViews[view][1] + turn;
        renderFrame();
        benchmark::ClobberMemory();
    }
}

void PointFrame(benchmark::State& state) { turnedFrames(state, 0); }
void FilledFrame(benchmark::State& state) { turnedFrames(state, 1); }
// The same, the surface lit (L): its normals and light on top of the filled frame.
void LitFrame(benchmark::State& state) { turnedFrames(state, 1, nullptr, 1); }

// One pass of a frame loop that skips frames that cannot have changed, at a still view.
void StillFrame(benchmark::State& state) {
    setUpView(1, 1);
    renderFrame();
    for (auto _ : state) {
        if (frameMayHaveChanged()) renderFrame();
        benchmark::ClobberMemory();
    }
}

// A net placed right of the image and 30,000 rows tall: none of its 450 triangles shows.
void OffImageTriangles(benchmark::State& state) {
    setUpView(1, 0);
    for (int k = 0; k < kPointCount; ++k)
        model.points[k] = ControlPoint{400.0f + 800.0f * static_cast<float>(k % 4),
                                           -5000.0f + 3333.0f * static_cast<float>(k / 4), 10.0f * static_cast<float>(k)};
    for (auto _ : state) {
        renderFrame();
        benchmark::ClobberMemory();
    }
}

// A flat net with a bulge, dragged to cover about 80 % of the image; every frame the
// drag moves its inner point by one pixel.
void MostOfImage(benchmark::State& state) {
    setUpView(1, 0);
    for (int k = 0; k < kPointCount; ++k) {
        const int row = k / 4, column = k % 4;
        const bool inner = (row == 1 || row == 2) && (column == 1 || column == 2);
        model.points[k] = ControlPoint{-155.0f + 103.0f * static_cast<float>(column),
                                           -155.0f + 103.0f * static_cast<float>(row), inner ? -60.0f : 0.0f};
    }
    interaction.selected = 5;
    interaction.dragging = 1;
    interaction.pressX = interaction.currentX = 400;
    interaction.pressY = interaction.currentY = 400;
    for (auto _ : state) {
        interaction.currentX ^= 1;
        renderFrame();
        benchmark::ClobberMemory();
    }
}

// The mesh pass and the evaluation alone, at a turned view.
void FilledMeshPass(benchmark::State& state) {
    setUpView(1, 1);
    renderFrame();
    for (auto _ : state) {
        drawFilledMesh();
        benchmark::ClobberMemory();
    }
}

void PatchEvaluation(benchmark::State& state) {
    setUpView(1, 1);
    renderFrame();
    for (auto _ : state) {
        evaluatePatch();
        benchmark::ClobberMemory();
    }
}

// A model of 32 patches, a grid of 8 x 4 that shares its edges, fitted to the image (its
// view spans about 960 pixels), and each of its patches as a model of its own.
Model gridOf32;
Model patchesOf32[32];

void buildModels() {
    static bool built = false;
    if (built) return;
    built = true;
    buildGridModel(gridOf32, 8, 4, 320, 320);
    for (int32_t p = 0; p < 32; ++p) {
        Model& single = patchesOf32[p];
        single.patchCount = 1;
        single.pointCount = kPointCount;
        for (int32_t k = 0; k < kPointCount; ++k) {
            single.points[k] = gridOf32.points[gridOf32.patchPoints[p][k]];
            single.patchPoints[0][k] = k;
        }
    }
}

void ModelPointFrame(benchmark::State& state) {
    buildModels();
    turnedFrames(state, 0, &gridOf32);
}
void ModelFilledFrame(benchmark::State& state) {
    buildModels();
    turnedFrames(state, 1, &gridOf32);
}

// The same model with its seams shown (C): the frame with the overlay over the surface.
void ModelSeamsFrame(benchmark::State& state) {
    buildModels();
    interaction.seamsShown = 1;
    turnedFrames(state, 1, &gridOf32);
    interaction.seamsShown = 0;
}

// Its 52 seams found and measured again, as after every drop while they are shown.
void ModelSeamsMeasured(benchmark::State& state) {
    buildModels();
    resetProgramState();
    installModel(gridOf32);
    for (auto _ : state) {
        noteModelChanged();
        benchmark::DoNotOptimize(currentModelSeams().counts[0]);
    }
}

// The same model's 32 patches, each drawn alone as a frame of its own: what the model's
// frame is to cost at most.
void patchesAlone(benchmark::State& state, int filled) {
    const int view = static_cast<int>(state.range(0));
    buildModels();
    setUpView(filled, view);
    renderFrame();
    int32_t turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        for (const Model& single : patchesOf32) {
            installModel(single);
            interaction.angleSourceZ = kViews[view][1] + turn;
            renderFrame();
        }
        benchmark::ClobberMemory();
    }
}

void ModelPatchesAlonePoint(benchmark::State& state) { patchesAlone(state, 0); }
void ModelPatchesAloneFilled(benchmark::State& state) { patchesAlone(state, 1); }

// The span's pixel loop alone, at its best: rows that stay in the cache and a depth test
// that every pixel passes (each span is nearer than the one before). One iteration is
// 1,000 spans of the given length, so the time in microseconds is nanoseconds per span:
// the least any frame can spend on its spans, whatever the walk around them costs.
void SpanPixels(benchmark::State& state) {
    const auto length = static_cast<int32_t>(state.range(0));
    using Kernel = void (*)(int32_t, int32_t, int32_t, const SpanSteps&);
    Kernel kernel = spanPixelsPortable;
    state.SetLabel("portable");
    if (state.range(1) != 0) {
#if BEZIER_HAVE_SSE2
        kernel = state.range(1) == 1 ? spanPixelsSse2 : spanPixelsSse2OneAtATime;
        state.SetLabel(state.range(1) == 1 ? "vector" : "vector, one pixel at a time");
#else
        state.SkipWithError("no vector path in this build");
        return;
#endif
    }
    resetProgramState();
    clearDepth();
    int32_t z = kDepthClear;
    int32_t k = 0;
    for (auto _ : state) {
        for (int n = 0; n < 1000; ++n, ++k) {
            const int32_t y = k & 3;
            const int32_t x0 = (k * 13) % (kImageSize - length);
            z -= 1;
            const SpanSteps steps{z, -3 + (k & 7), {1000, 2000, 3000}, {10, 20, 30}};
            kernel(y, x0, x0 + length, steps);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000 * length);
}

// The fitted teapot (tests/golden/surface/teapot.bpt, 32 patches), turned, lit (mode 0)
// or in a surface mode (1 zebra, 2 isophotes, 3 mean, 4 Gaussian, 5 absolute curvature,
// 6 draft), every frame turning by one unit and back; `pixels` counts the pixels the
// surface mode evaluated per frame.
constexpr DisplayMode kBenchModes[7] = {DisplayMode::kLit, DisplayMode::kZebra, DisplayMode::kIsophotes,
                                        DisplayMode::kMeanCurvature, DisplayMode::kGaussianCurvature,
                                        DisplayMode::kAbsoluteCurvature, DisplayMode::kDraft};
const char* const kBenchModeNames[7] = {"lit", "zebra", "isophotes", "mean", "Gaussian", "absolute", "draft"};

// Opens the fitted teapot, turned, in the benchmark's mode; false (the benchmark skipped)
// when it cannot be read.
bool openTurnedTeapot(benchmark::State& state) {
    const auto mode = static_cast<int>(state.range(0));
    state.SetLabel(kBenchModeNames[mode]);
    resetProgramState();
    NetProblem problem;
    if (!openNetDocument(BEZIER_SOURCE_DIR "/tests/golden/surface/teapot.bpt", 0, &problem)) {
        state.SkipWithError(problem.text);
        return false;
    }
    fitView();
    interaction.mode = kBenchModes[mode];
    interaction.angleSourceX = 30;
    interaction.angleSourceZ = 362;
    return true;
}

void TeapotFrame(benchmark::State& state) {
    if (!openTurnedTeapot(state)) return;
    int32_t turn = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        turn ^= 1;
        interaction.angleSourceZ = 362 + turn;
        renderFrame();
        pixels += lastSurfaceModeReport().evaluated;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

// The surface mode's pass alone, on the teapot's frame drawn once in the mode: the cost of
// evaluating its visible pixels (the counter gives the time per pixel).
void TeapotSurfacePass(benchmark::State& state) {
    if (!openTurnedTeapot(state)) return;
    renderFrame();
    const ViewMap map = currentViewMap();
    const ViewRotation& r = map.rotation;
    const SurfaceModeSettings settings = surfaceModeSettingsOf(interaction);
    const SurfaceModeView view = surfaceModeView(r.cx, r.sx, r.cz, r.sz, map.scale);
    int64_t pixels = 0;
    for (auto _ : state) {
        pixels += shadeSurfaceMode(settings, view).evaluated;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    state.counters["per pixel"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}

// A filled frame averaged down to a window's square, as the desktop shows it on a small
// screen: the cost of one frame's picture beyond the frame itself. drawn:1 reads only
// what the frame drew, as the shells do; drawn:0 every pixel, as for an unknown image.
void AveragedPicture(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    setUpView(1, 1);
    renderFrame();
    static uint32_t square[kPixelCount];
    for (auto _ : state) {
        averageFrame(frameImage, size, square, size, state.range(1) ? frameDrawnExtents() : nullptr);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(FillFloor)->ArgNames({"values", "kind"})->ArgsProduct({{kFourMegabytes, kEightMegabytes}, {0, 1, 2}});
BENCHMARK(PointFrame)->ArgName("view")->DenseRange(0, 2);
BENCHMARK(FilledFrame)->ArgName("view")->DenseRange(0, 2);
BENCHMARK(LitFrame)->ArgName("view")->DenseRange(0, 2);
BENCHMARK(StillFrame);
BENCHMARK(OffImageTriangles);
BENCHMARK(MostOfImage);
BENCHMARK(FilledMeshPass);
BENCHMARK(PatchEvaluation);
BENCHMARK(AveragedPicture)->ArgNames({"size", "drawn"})->ArgsProduct({{450, 743, 999}, {0, 1}});
BENCHMARK(ModelPointFrame)->ArgName("view")->DenseRange(0, 1);
BENCHMARK(ModelFilledFrame)->ArgName("view")->DenseRange(0, 1);
BENCHMARK(ModelSeamsFrame)->ArgName("view")->DenseRange(0, 1);
BENCHMARK(ModelSeamsMeasured);
BENCHMARK(ModelPatchesAlonePoint)->ArgName("view")->DenseRange(0, 1);
BENCHMARK(ModelPatchesAloneFilled)->ArgName("view")->DenseRange(0, 1);
BENCHMARK(TeapotFrame)->ArgName("mode")->DenseRange(0, 6);
BENCHMARK(TeapotSurfacePass)->ArgName("mode")->DenseRange(1, 6);
BENCHMARK(SpanPixels)->ArgNames({"length", "kernel"})->ArgsProduct({{1, 5, 29, 100}, {0, 1, 2}});

// After the usual table (of the aggregates alone, where there are repetitions), every
// benchmark's median (or single) time as a ratio to the 4 MB and the 8 MB floor, then the
// model benchmarks' ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate) shown.push_back(run);
        ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                repetitions_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = run.run_name.str();
            if (median || !medians_.count(name)) times_[name] = run.GetAdjustedRealTime();
            if (median) medians_[name] = true;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double floor4 = floorOf(kFourMegabytes);
        const double floor8 = floorOf(kEightMegabytes);
        if (floor4 <= 0 || floor8 <= 0) return;
        std::printf("\n%s path; floor: best fill of 4 MB %.1f us, of 8 MB %.1f us (%s)\n",
                    BEZIER_HAVE_SSE2 ? "SSE2" : "portable", floor4 / 1e3, floor8 / 1e3,
                    medians_.empty() ? "single runs" : "medians");
        std::printf("  %-34s %10s %8s %8s\n", "benchmark", "us", "/ 4 MB", "/ 8 MB");
        for (const auto& [name, time] : times_) {
            if (name.rfind("FillFloor", 0) == 0) continue;
            std::printf("  %-34s %10.2f %8.3f %8.3f\n", name.c_str(), time / 1e3, time / floor4, time / floor8);
        }
        printModelRatios(repetitions_);
        // The teapot's surface modes against its lit frame, in the same run.
        const auto lit = times_.find("TeapotFrame/mode:0");
        if (lit == times_.end() || lit->second <= 0) return;
        std::printf("\n  %-34s %10s %8s\n", "teapot frame", "us", "/ lit");
        for (const auto& [name, time] : times_)
            if (name.rfind("TeapotFrame/", 0) == 0)
                std::printf("  %-34s %10.2f %8.3f\n", name.c_str(), time / 1e3, time / lit->second);
    }

private:
    double floorOf(int32_t values) const {
        double best = 0;
        for (const auto& [name, time] : times_)
            if (name.rfind("FillFloor/values:" + std::to_string(values) + "/", 0) == 0)
                best = best == 0 ? time : std::min(best, time);
        return best;
    }
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
    RepetitionTimes repetitions_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerModelBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
