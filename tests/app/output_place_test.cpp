#include "app/output_place.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_line.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputPlace, FilesAreNamedWithTheirPlace) {
    const struct {
        const char* place;
        std::string named;
    } cases[] = {{nullptr, "surface.png"}, {"out", "out/surface.png"}, {"/tmp/x/", "/tmp/x/surface.png"}};
    // A slash is added only where the place lacks one: out gains it, /tmp/x/ gets no second one,
    // and null leaves the bare name.
    for (const auto& c : cases) {
        setOutputPlace(c.place);
        char out[64];
        placedName("surface.png", out, sizeof out);
        EXPECT_EQ(std::string(out), c.named);
    }
    setOutputPlace(nullptr);
}

// The command line's place is entered, the relative path as given kept for the reports;
// --in-documents reads the user's user-dirs.dirs and falls back to the home.
struct EnteringThePlace : ::testing::Test {
    struct {
        fs::path path;
    } directory;
    fs::path started = fs::current_path();
    void SetUp() override {
        // An array, since mkdtemp writes the final name over the X characters.
        char pattern[] = "/tmp/output_place_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory.path = pattern;
    }
    void TearDown() override {
        fs::current_path(started);
        fs::remove_all(directory.path);
        setOutputPlace(nullptr);
        unsetenv("XDG_CONFIG_HOME");
    }
    CommandLine line(const char* outputDirectory, bool inDocuments) {
        CommandLine result{};
        result.outputDirectory = outputDirectory;
        result.inDocuments = inDocuments;
        return result;
    }
};

TEST_F(EnteringThePlace, AnOutputDirectoryIsEnteredOrRefused) {
    fs::create_directory(directory.path / "files");
    fs::current_path(directory.path);
    PlaceProblem problem{};
    ASSERT_TRUE(enterOutputPlace(line("files", false), &problem)) << problem.text;
    // The expected path has its symbolic links resolved, as the current path does, in case /tmp is
    // a link.
    EXPECT_EQ(fs::current_path(), fs::canonical(directory.path / "files"));
    EXPECT_STREQ(outputPlace(), "files");

    // Looked up from inside files by now; a refusal must leave the process there.
    EXPECT_FALSE(enterOutputPlace(line("missing", false), &problem));
    EXPECT_STREQ(problem.text, "cannot enter the output directory missing: No such file or directory");
    EXPECT_EQ(fs::current_path(), fs::canonical(directory.path / "files"));
}

TEST_F(EnteringThePlace, InDocumentsTakesTheUsersDocumentsDirectoryOrTheHome) {
    const std::string home = fs::canonical(directory.path).string();
    const char* savedHome = getenv("HOME");
    const std::string oldHome = savedHome ? savedHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    fs::create_directories(directory.path / "config");
    std::ofstream(directory.path / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    PlaceProblem problem{};

    // Not there yet: the home.
    ASSERT_TRUE(enterOutputPlace(line(nullptr, true), &problem)) << problem.text;
    EXPECT_EQ(fs::current_path().string(), home);
    EXPECT_EQ(std::string(outputPlace()), home);

    // Once the directory exists, the same call with the same settings picks it instead of the
    // home.
    fs::create_directory(directory.path / "Papers");
    ASSERT_TRUE(enterOutputPlace(line(nullptr, true), &problem)) << problem.text;
    EXPECT_EQ(fs::current_path().string(), home + "/Papers");
    EXPECT_EQ(std::string(outputPlace()), home + "/Papers");
    setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
