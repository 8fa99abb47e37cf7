#pragma once
// Runs a program of the tests (bezier-export, node, assimp) in a directory and keeps what
// it printed.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "replay_runner.h"

struct ProgramRun {
    int exitCode;  // -1 when it did not exit by itself
    std::string output, errors;
};

inline ProgramRun runProgramIn(const std::filesystem::path& directory, const std::string& program,
                               const std::vector<std::string>& words) {
    std::string command = "cd '" + directory.string() + "' && '" + program + "'";
    for (const std::string& word : words) command += " '" + word + "'";
    command += " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    ProgramRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWholeFile(directory / "stdout.txt"),
                      readWholeFile(directory / "stderr.txt")};
    std::filesystem::remove(directory / "stdout.txt");
    std::filesystem::remove(directory / "stderr.txt");
    return result;
}
