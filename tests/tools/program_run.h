#pragma once
// Runs a program of the tests (bezier-export, node, assimp) in a directory and keeps what
// it printed.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// What assimp makes of a file in `directory`: "Vertices:" and "Faces:" of `assimp info`,
// and the bounds it prints.
struct AssimpView {
    long vertices = -1, faces = -1;
    double minimum[3] = {}, maximum[3] = {};
};
inline AssimpView assimpInfoIn(const std::filesystem::path& directory, const std::string& file) {
    const ProgramRun info = runProgramIn(directory, ASSIMP_PROGRAM, {"info", file});
    EXPECT_EQ(info.exitCode, 0) << info.output << info.errors;
    AssimpView view;
    std::istringstream lines(info.output);
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "Vertices: %ld", &view.vertices);
        std::sscanf(line.c_str(), "Faces: %ld", &view.faces);
        std::sscanf(line.c_str(), "Minimum point (%lf %lf %lf)", &view.minimum[0], &view.minimum[1], &view.minimum[2]);
        std::sscanf(line.c_str(), "Maximum point (%lf %lf %lf)", &view.maximum[0], &view.maximum[1], &view.maximum[2]);
    }
    return view;
}
