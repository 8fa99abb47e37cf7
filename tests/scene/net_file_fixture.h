#pragma once
// A folder of the test's own with one net file in it, written and read whole by the net
// file readers: shared by the tests of every net file format.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scene/net_file.h"

struct NetFileFixture : ::testing::Test {
    std::filesystem::path directory;
    std::string path;  // the file the test writes and reads
    NetFile file{};
    char problem[4352] = {};

    // `name`: the file's name, whose extension some readers look at.
    void makeFolder(const char* name) {
        char pattern[] = "/tmp/net_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        path = (directory / name).string();
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    bool read() { return readNetFile(path.c_str(), &file, problem, sizeof problem); }

    // A file that is refused, with its line named first and the fault after it.
    struct FaultCase {
        std::string text;
        int line;
        std::string says;
    };
    void expectFault(const FaultCase& c) {
        write(c.text);
        EXPECT_FALSE(read()) << c.says;
        const std::string want = path + ":" + std::to_string(c.line) + ": ";
        const std::string got = problem;
        EXPECT_EQ(got.substr(0, want.size()), want) << got;
        EXPECT_NE(got.find(c.says), std::string::npos) << got;
    }
};
