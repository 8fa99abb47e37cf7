// What the replay tool's outputs survive: a full file system, a directory in the way, a
// symbolic link in OUTDIR, a termination in the middle of an export. In every case a
// file is the new one or the old one, nothing is written outside OUTDIR, no temporary
// file stays, and an output that cannot be written ends the run with status 1 at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../files/small_file_system.h"
#include "replay_runner.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // name in out/ -> contents

constexpr size_t kFrameBytes = 4000000;

struct FailedOutput {
    const char* what;
    Names lines;
    Files before;          // placed in out/ before the run
    std::string error;     // the one line on stderr
    Names writtenAnyway;   // new files in out/ that an earlier output wrote
};

// The run ends with status 1 and the message, the files that were there are as they
// were, and nothing else is in out/ (no temporary file, no later output).
void expectFailedOutput(const FailedOutput& c, const ScratchDirectory& directory,
                        const ReplayRun& run, const Names& alsoThere) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, c.error + "\n");
    Names expected = alsoThere;
    for (const auto& [name, contents] : c.before) {
        expected.push_back(name);
        if (fs::is_regular_file(directory.path / "out" / name)) {
            EXPECT_EQ(readWholeFile(directory.path / "out" / name), contents) << name;
        }
    }
    for (const std::string& name : c.writtenAnyway) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(directoryNames(directory.path / "out"), expected);
}

TEST(ReplayOutputSafety, AFullFileSystemKeepsEveryOlderFile) {
    struct Case {
        FailedOutput output;
        size_t room;  // left free on the file system
    };
    const Case cases[] = {
        {{"shot with no room", {"shot a", "shot b"},
          {{"a.bgra", "an older frame"}, {"a.png", "an older picture"}},
          "script.txt:1: cannot write out/a.bgra: No space left on device", {}}, 0},
        // The raw frame fits but its picture does not: the shot is the old pair still,
        // not a new frame beside an old picture.
        {{"shot with room for the raw frame only", {"shot a", "shot b"},
          {{"a.bgra", "an older frame"}, {"a.png", "an older picture"}},
          "script.txt:1: cannot write out/a.png: No space left on device", {}}, kFrameBytes + 4096},
        {{"keep with no room", {"keep k", "shot b"},
          {{"surface.3ds", "an older export"}, {"k.3ds", "an older copy"}},
          "script.txt:1: cannot write out/k.3ds: No space left on device", {}}, 0},
        {{"export with no room", {"key tab", "keep k", "shot b"},
          {{"surface.3ds", "an older export"}},
          "script.txt:1: cannot write out/surface.3ds: No space left on device", {}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.what);
        ScratchDirectory directory;
        fs::create_directory(directory.path / "out");
        const SmallFileSystem small(directory.path / "out", 8 * 1024 * 1024);
        if (!small.mounted) GTEST_SKIP() << small.why;
        for (const auto& [name, contents] : c.output.before) writeWholeFile(directory.path / "out" / name, contents);
        small.fillLeaving(c.room);
        ASSERT_EQ(small.why, "");
        const ReplayRun run = replayLines(directory, c.output.lines);
        expectFailedOutput(c.output, directory, run, {"filler"});
    }
}

// A directory or a FIFO where a file is read or written: refused at once (a FIFO is
// never waited on), the run ends, and the files that were there stay.
TEST(ReplayOutputSafety, SomethingNotAFileInTheWayEndsTheRunAndKeepsTheCopies) {
    struct Case {
        FailedOutput output;
        const char* inTheWay;
        bool fifo;  // or a directory
    };
    const Case cases[] = {
        {{"export onto a directory", {"key tab", "keep k", "shot b"}, {{"k.3ds", "an older copy"}},
          "script.txt:1: cannot write out/surface.3ds: Is a directory", {}}, "surface.3ds", false},
        {{"keep from a directory", {"keep k", "shot b"}, {{"k.3ds", "an older copy"}},
          "script.txt:1: cannot read out/surface.3ds: Is a directory", {}}, "surface.3ds", false},
        {{"export onto a FIFO", {"key tab", "keep k", "shot b"}, {{"k.3ds", "an older copy"}},
          "script.txt:1: cannot write out/surface.3ds: a FIFO, not a regular file", {}}, "surface.3ds", true},
        {{"keep from a FIFO", {"keep k", "shot b"}, {{"k.3ds", "an older copy"}},
          "script.txt:1: cannot read out/surface.3ds: not a regular file", {}}, "surface.3ds", true},
        {{"keep onto a FIFO", {"key tab", "keep k", "shot b"}, {},
          "script.txt:2: cannot write out/k.3ds: a FIFO, not a regular file", {"surface.3ds"}}, "k.3ds", true},
        {{"shot onto a FIFO", {"shot a", "shot b"}, {{"a.bgra", "an older frame"}},
          "script.txt:1: cannot write out/a.png: a FIFO, not a regular file", {}}, "a.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.what);
        ScratchDirectory directory;
        const fs::path inTheWay = directory.path / "out" / c.inTheWay;
        fs::create_directories(c.fifo ? inTheWay.parent_path() : inTheWay);
        if (c.fifo) {
            ASSERT_EQ(mkfifo(inTheWay.c_str(), 0644), 0);
        }
        for (const auto& [name, contents] : c.output.before) writeWholeFile(directory.path / "out" / name, contents);
        const ReplayRun run = replayLines(directory, c.output.lines);
        expectFailedOutput(c.output, directory, run, {c.inTheWay});
        EXPECT_EQ(fs::status(inTheWay).type(), c.fifo ? fs::file_type::fifo : fs::file_type::directory);
    }
}

// Links in OUTDIR to files outside it: every output replaces its link with a file of its
// own, and the files outside are never written.
TEST(ReplayOutputSafety, ALinkInTheOutputDirectoryIsReplacedNotWrittenThrough) {
    ScratchDirectory directory;
    fs::create_directory(directory.path / "out");
    fs::create_directory(directory.path / "outside");
    const Names names = {"a.bgra", "a.png", "k.3ds", "surface.3ds"};
    for (const std::string& name : names) {
        writeWholeFile(directory.path / "outside" / name, "not the tool's");
        fs::create_symlink("../outside/" + name, directory.path / "out" / name);
    }
    const ReplayRun run = replayLines(directory, {"shot a", "key tab", "keep k"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readWholeFile(directory.path / "outside" / name), "not the tool's");
        EXPECT_FALSE(fs::is_symlink(directory.path / "out" / name));
    }
    EXPECT_EQ(fs::file_size(directory.path / "out" / "a.bgra"), kFrameBytes);
    EXPECT_EQ(fs::file_size(directory.path / "out" / "surface.3ds"), 6713u);
    EXPECT_EQ(readWholeFile(directory.path / "out" / "k.3ds"),
              readWholeFile(directory.path / "out" / "surface.3ds"));
}

// A replay that does nothing but export, terminated (SIGTERM or SIGHUP) the moment one
// of its temporary files appears (a different export each try): the export is whole and
// alone.
TEST(ReplayOutputSafety, ATerminationDuringAnExportLeavesNoTemporaryFile) {
    ScratchDirectory directory;
    std::string script;
    for (int i = 0; i < 20000; ++i) script += "key tab\n";
    writeWholeFile(directory.path / "script.txt", script);
    const fs::path out = directory.path / "out";
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        fs::remove_all(out);
        fs::create_directory(out);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, out.c_str(), IN_CREATE), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            if (chdir(directory.path.c_str()) != 0) _exit(126);
            execl(BEZIER_REPLAY_PATH, BEZIER_REPLAY_PATH, "script.txt", "out",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Every export makes one temporary file: let a few go by, then stop the next.
        int created = 0;
        alignas(inotify_event) char events[4096];
        while (created <= attempt % 4) {
            const ssize_t got = read(watch, events, sizeof events);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && std::string(event->name).rfind(".surface.3ds.tmp-", 0) == 0) ++created;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        // The terminal closing (SIGHUP) ends it as SIGTERM does.
        const int signalNumber = attempt % 2 == 0 ? SIGTERM : SIGHUP;
        kill(child, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(watch);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        const Names left = directoryNames(out);
        EXPECT_TRUE(left.empty() || left == Names{"surface.3ds"}) << left.size() << " names, the last " << (left.empty() ? "" : left.back());
        if (!left.empty()) {
            EXPECT_EQ(fs::file_size(out / "surface.3ds"), 6713u);
        }
    }
}

}  // namespace
