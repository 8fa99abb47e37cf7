#pragma once
// Runs the real bezier-replay program on scripts in a scratch directory, for the script
// level and behaviour tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A directory of its own for one test, removed with everything in it at the end.
struct ScratchDirectory {
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    std::filesystem::path path;
};

struct ReplayRun {
    int exitCode;        // the program's exit status; -1 if it was killed or timed out
    std::string errors;  // everything it wrote to stderr
};

// Runs bezier-replay with `arguments` in `workingDirectory`, killing it after
// `timeoutSeconds`.
ReplayRun runReplayTool(const std::vector<std::string>& arguments,
                        const std::filesystem::path& workingDirectory, int timeoutSeconds = 60);

// Writes `lines` as script.txt in `directory` and replays it into directory/out.
ReplayRun replayLines(const ScratchDirectory& directory, const std::vector<std::string>& lines);

std::string readWholeFile(const std::filesystem::path& file);
void writeWholeFile(const std::filesystem::path& file, const std::string& text);

// The names in a directory, sorted.
std::vector<std::string> directoryNames(const std::filesystem::path& directory);

// A frame as a shot wrote it (NAME.bgra): blue, green, red, pick byte per pixel.
struct Shot {
    std::vector<uint8_t> bytes;
    uint8_t blue(int column, int row) const { return bytes[at(column, row)]; }
    uint8_t green(int column, int row) const { return bytes[at(column, row) + 1]; }
    uint8_t red(int column, int row) const { return bytes[at(column, row) + 2]; }
    uint8_t pick(int column, int row) const { return bytes[at(column, row) + 3]; }
    static size_t at(int column, int row) { return (static_cast<size_t>(row) * 1000 + column) * 4; }
};

// Reads out/NAME.bgra of a directory that replayLines used.
Shot loadShot(const ScratchDirectory& directory, const std::string& name);
