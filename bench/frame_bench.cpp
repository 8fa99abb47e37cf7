// Frame cost measured against the cost of clearing the frame and depth images, in the
// same run: a frame should cost little more than its clears. Timings on a shared machine
// are noisy, so the ratios printed at the end are what to compare between runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/frame_pipeline.h"
#include "common/simd.h"

namespace {

void setUpView(int filled) {
    resetProgramState();
    interaction.filled = static_cast<uint8_t>(filled);
    interaction.angleSourceX = 40;
    interaction.angleSourceZ = 300;
}

void ClearBuffers(benchmark::State& state) {
    for (auto _ : state) {
        clearFrame();
        clearDepth();
        benchmark::DoNotOptimize(frameImage.pixels[12345]);
        benchmark::DoNotOptimize(depthImage.depth[54321]);
        benchmark::ClobberMemory();
    }
}

// A whole frame: point mode (filled:0) or filled mode (filled:1).
void RenderFrame(benchmark::State& state) {
    setUpView(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        renderFrame();
        benchmark::ClobberMemory();
    }
}

// The mesh pass alone, with one arithmetic path or the other for the span pixels.
void FilledMeshPass(benchmark::State& state) {
    setUpView(1);
    renderFrame();
    for (auto _ : state) {
        drawFilledMesh();
        benchmark::ClobberMemory();
    }
}

void PatchEvaluation(benchmark::State& state) {
    setUpView(1);
    renderFrame();
    for (auto _ : state) {
        evaluatePatch();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(ClearBuffers);
BENCHMARK(RenderFrame)->ArgName("filled")->Arg(0)->Arg(1);
BENCHMARK(FilledMeshPass);
BENCHMARK(PatchEvaluation);

// Prints every benchmark's time as a ratio to the clears, after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto baseline = times_.find("ClearBuffers");
        if (baseline == times_.end() || baseline->second <= 0) return;
        std::printf("\nRatio to clearing the frame and depth images (%s path):\n",
                    BEZIER_HAVE_SSE2 ? "SSE2" : "portable");
        for (const auto& [name, time] : times_) std::printf("  %-20s %6.2f\n", name.c_str(), time / baseline->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
