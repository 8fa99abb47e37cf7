// Any script file: the replay tool reads it whole (line ends, numbering, limits), and a
// script it accepts runs through the headless frame loop with its shots, keeps and
// exports written into a scratch directory. Nothing is read or written out of bounds, and
// the run ends with the quit message's code (0) or 1 for an output it could not write.
// Idle counts are bounded, so that one input cannot run for hours.

#include <cstdint>
#include <cstdio>

#include "app/frame_pipeline.h"
#include "fuzz_directory.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/replay_script.h"

namespace {

constexpr int32_t kMostIdlePasses = 3;
constexpr const char* kScriptFile = "script.txt";

ReplayScript script;
ScriptProblem problem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzDirectory();
    FILE* file = std::fopen(kScriptFile, "wb");
    if (file == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
    std::fclose(file);
    if (loadScript(kScriptFile, &script, &problem)) {
        for (int32_t i = 0; i < script.count; ++i) {
            if (script.lines[i].passes > kMostIdlePasses) script.lines[i].passes = kMostIdlePasses;
        }
        resetProgramState();
        const int32_t exitCode = runReplay(script, kScriptFile, "");
        if (exitCode != 0 && exitCode != 1) __builtin_trap();
    } else if (problem.text[0] == '\0') {
        __builtin_trap();  // a refusal always says why
    }
    removeFilesExcept(kScriptFile);
    leaveFuzzDirectory();
    return 0;
}
