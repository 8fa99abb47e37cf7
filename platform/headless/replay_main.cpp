// bezier-replay [--net FILE [--patch N]] [--threads N] SCRIPT [OUTDIR] (app/command_line.h): runs the
// viewer's frame loop headless on a script of input messages, writing the shots and
// exports it asks for into OUTDIR.
//
// Exit status: the quit message's code (0); 1 when an output file or OUTDIR cannot be
// written; 2 for a wrong command line, a net file that cannot be read or a script that
// is not valid (then nothing runs and nothing is written, OUTDIR included).


#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/shell_api.h"
#if BEZIER_KEY_OUTPUTS
#include "app/key_output_writers.h"
#endif
#include "platform/headless/file_calls.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/replay_script.h"

namespace {

CommandLine commandLine;
ReplayScript script;
ScriptProblem problem;
char pathBuffer[4096];
char outputPrefix[4096 + 2];

// mkdir -p: creates every missing directory along the path.
bool makeDirectories(const char* path) {
    const size_t length = std::strlen(path);
    if (length >= sizeof pathBuffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(pathBuffer, path, length + 1);
    for (size_t i = 1; i <= length; ++i) {
        if (pathBuffer[i] != '/' && pathBuffer[i] != '\0') continue;
        if (pathBuffer[i - 1] == '/') continue;  // a run of slashes
        const char kept = pathBuffer[i];
        pathBuffer[i] = '\0';
        const bool made = makeDirectory(pathBuffer) == 0 || errno == EEXIST;
        pathBuffer[i] = kept;
        if (!made) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the change into OUTDIR: a relative FILE names a file where the tool started.
    const int earlyExit = startFromCommandLine(Program::Replay, argc, argv, &commandLine);
    if (earlyExit >= 0) return earlyExit;
#if BEZIER_KEY_OUTPUTS
    installKeyOutputs(&keyOutputWriters());
#endif
    const char* scriptPath = commandLine.scriptPath;
    if (!loadScript(scriptPath, &script, &problem)) {
        std::fprintf(stderr, "%s\n", problem.text);
        return 2;
    }
    if (const char* outputDirectory = commandLine.outputDirectory) {
        if (!makeDirectories(outputDirectory) || chdir(outputDirectory) != 0) {
            std::fprintf(stderr,
                         "bezier-replay: cannot make or enter the output directory %s: %s\n",
                         outputDirectory, std::strerror(errno));
            return 1;
        }
        const size_t length = std::strlen(outputDirectory);
        std::snprintf(outputPrefix, sizeof outputPrefix, "%s%s", outputDirectory,
                      outputDirectory[length - 1] == '/' ? "" : "/");
    }
    return runReplay(script, scriptPath, outputPrefix);
}
