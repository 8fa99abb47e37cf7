/*
 * Runs the replay program as a child process for the tests and hands back its exit status and
 * everything it wrote to stderr. The usual path is replayLines, which writes the script and calls
 * runReplayTool, after which directoryNames, readWholeFile or loadShot look at what the run left
 * in the out directory. The file helpers report no errors of their own, so a missing output shows
 * up as empty contents or an absent name.
 */
#include "replay_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDirectory::ScratchDirectory() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string and is copied
    // to path only after the call.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bezier-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ReplayRun runReplayTool(const std::vector<std::string>& arguments,
                        const std::filesystem::path& workingDirectory, int timeoutSeconds) {
    std::vector<std::string> words{BEZIER_REPLAY_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change or go away before
    // execv.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int errorPipe[2];
    if (pipe(errorPipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(errorPipe[1], STDERR_FILENO);
        close(errorPipe[0]);
        close(errorPipe[1]);
        if (chdir(workingDirectory.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent has to drop its own write end, or read would never see the end of the stream
    // after the child exits.
    close(errorPipe[1]);

    ReplayRun run{-1, {}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{errorPipe[0], POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means poll ran out of time; the check at the top of the loop then ends the wait.
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(errorPipe[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the program closed stderr: it has ended
        run.errors.append(buffer, static_cast<size_t>(got));
    }
    close(errorPipe[0]);
    // Killing comes before waitpid, which would otherwise block for as long as the child kept
    // running.
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal keeps the initial -1, while a failed chdir or execv shows as 126
    // or 127.
    if (!timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

ReplayRun replayLines(const ScratchDirectory& directory, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    writeWholeFile(directory.path / "script.txt", text);
    return runReplayTool({"script.txt", "out"}, directory.path);
}

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWholeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::vector<std::string> directoryNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list instead of an exception.
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(directory, missing)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Shot loadShot(const ScratchDirectory& directory, const std::string& name) {
    const std::string bytes = readWholeFile(directory.path / "out" / (name + ".bgra"));
    return Shot{std::vector<uint8_t>(bytes.begin(), bytes.end())};
}
