// The one way files are written: a whole new file or the old one, never a mixture, and
// never a temporary file left behind, whatever happens on the way.

#include "files/file_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "small_file_system.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "bezier-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> names(const fs::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

bool replace(const fs::path& file, const std::string& bytes, FileFailure* failure = nullptr) {
    return replaceFile(file.c_str(), bytes.data(), bytes.size(), failure);
}

TEST(FileStore, ReplacesTheFileWholeWithTheUsualPermissions) {
    Scratch scratch;
    const fs::path file = scratch.path / "surface.3ds";
    const mode_t mask = umask(022);
    EXPECT_TRUE(replace(file, "first"));
    put(file, "an older and longer file");
    EXPECT_TRUE(replace(file, "second"));
    umask(mask);
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(names(scratch.path), std::vector<std::string>{"surface.3ds"});
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// A link in the output directory is replaced by the new file; what it pointed at, perhaps
// outside the directory, is never written.
TEST(FileStore, ReplacesASymbolicLinkRatherThanWritingThroughIt) {
    Scratch scratch;
    fs::create_directory(scratch.path / "out");
    put(scratch.path / "elsewhere", "not ours");
    fs::create_symlink("../elsewhere", scratch.path / "out" / "a.bgra");
    EXPECT_TRUE(replace(scratch.path / "out" / "a.bgra", "frame"));
    EXPECT_EQ(contents(scratch.path / "elsewhere"), "not ours");
    EXPECT_FALSE(fs::is_symlink(scratch.path / "out" / "a.bgra"));
    EXPECT_EQ(contents(scratch.path / "out" / "a.bgra"), "frame");
}

TEST(FileStore, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        std::string name;  // in the scratch directory
        bool directoryInTheWay;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory where the file goes", "surface.3ds", true, "Is a directory"},
        {"no such directory", "missing/surface.3ds", false, "No such file or directory"},
        {"a name too long", std::string(300, 'n'), false, "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        put(scratch.path / "keep.txt", "old");
        if (c.directoryInTheWay) fs::create_directory(scratch.path / c.name);
        FileFailure failure{};
        EXPECT_FALSE(replace(scratch.path / c.name, "new", &failure));
        EXPECT_STREQ(failure.reason, c.reason);
        std::vector<std::string> expected{"keep.txt"};
        if (c.directoryInTheWay) expected.push_back(c.name);
        EXPECT_EQ(names(scratch.path), expected);
        EXPECT_EQ(contents(scratch.path / "keep.txt"), "old");
    }
}

TEST(FileStore, AFullFileSystemLeavesTheOldFileAndNoTemporaryFile) {
    Scratch scratch;
    const SmallFileSystem small(scratch.path, 256 * 1024);
    if (!small.mounted) GTEST_SKIP() << small.why;
    put(scratch.path / "surface.3ds", "the older export");
    small.fillLeaving(8 * 1024);
    ASSERT_EQ(small.why, "");
    FileFailure failure{};
    EXPECT_FALSE(replace(scratch.path / "surface.3ds", std::string(64 * 1024, 'x'), &failure));
    EXPECT_STREQ(failure.reason, "No space left on device");
    EXPECT_EQ(contents(scratch.path / "surface.3ds"), "the older export");
    EXPECT_EQ(names(scratch.path), (std::vector<std::string>{"filler", "surface.3ds"}));
}

// Nothing but a regular file is replaced: whatever else is in the way is refused at
// once (a FIFO is never opened, so nothing waits for a reader) and stays as it was.
TEST(FileStore, RefusesATargetThatIsNoRegularFile) {
    struct Case {
        const char* what;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo", "a FIFO, not a regular file"},
        {"socket", "a socket, not a regular file"},
        {"directory", "Is a directory"},
        {"/dev/null", "a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        fs::path target = scratch.path / c.what;
        const std::string what = c.what;
        if (what == "fifo") {
            ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
        }
        if (what == "directory") fs::create_directory(target);
        int socketFd = -1;
        if (what == "socket") {
            socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", target.c_str());
            ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        if (what == "/dev/null") target = "/dev/null";
        struct stat before {};
        ASSERT_EQ(lstat(target.c_str(), &before), 0);
        FileFailure failure{};
        EXPECT_FALSE(replace(target, "new", &failure));
        EXPECT_STREQ(failure.reason, c.reason);
        struct stat after {};
        ASSERT_EQ(lstat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (what != "/dev/null") {
            EXPECT_EQ(names(scratch.path), std::vector<std::string>{c.what});
        }
        if (socketFd >= 0) close(socketFd);
    }
}

// What a process killed outright left behind: this program's temporary files older than
// a day go with the next write into their directory; anything else stays.
TEST(FileStore, ALaterWriteRemovesStaleTemporaryFiles) {
    Scratch scratch;
    const auto make = [&](const std::string& name, bool old) {
        put(scratch.path / name, "left over");
        if (old) {
            const timespec twoDaysAgo[2] = {{time(nullptr) - 2 * 24 * 3600, 0}, {time(nullptr) - 2 * 24 * 3600, 0}};
            utimensat(AT_FDCWD, (scratch.path / name).c_str(), twoDaysAgo, 0);
        }
    };
    make(".x.tmp-ABCDEF", true);              // a kill -9 leftover: removed
    make(".surface.bpt.tmp-a1b2c3", true);    // another target's, also removed
    make(".x.tmp-GHIJKL", false);             // perhaps another process's write in progress
    make(".x.tmp-ABCDE", true);               // not this program's form: five characters
    make("x.tmp-ABCDEF", true);               // nor without the dot
    make(".x.tmp-ABCDEFG", true);             // nor with seven
    make(".x.tmp-ABC_EF", true);              // nor with other characters
    fs::create_directory(scratch.path / ".d.tmp-ABCDEF");  // nor a directory
    EXPECT_TRUE(replace(scratch.path / "surface.3ds", "export"));
    EXPECT_EQ(names(scratch.path), (std::vector<std::string>{".d.tmp-ABCDEF", ".x.tmp-ABCDE", ".x.tmp-ABCDEFG",
                                                             ".x.tmp-ABC_EF", ".x.tmp-GHIJKL", "surface.3ds",
                                                             "x.tmp-ABCDEF"}));
}

// A target name at the file system's limit still gets a temporary name beside it.
TEST(FileStore, ALongTargetNameIsReplacedWhole) {
    Scratch scratch;
    const fs::path file = scratch.path / std::string(255, 'n');
    put(file, "old");
    EXPECT_TRUE(replace(file, "new"));
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(names(scratch.path), std::vector<std::string>{std::string(255, 'n')});
}

// Files replaced together are written and on the disk before either is renamed: one that
// cannot be written leaves both old ones.
TEST(FileStore, FilesReplacedTogetherAreAllNewOrAllOld) {
    Scratch scratch;
    put(scratch.path / "a.bgra", "old frame");
    fs::create_directory(scratch.path / "a.png");
    const std::string frame = "new frame", picture = "new picture";
    const fs::path raw = scratch.path / "a.bgra", png = scratch.path / "a.png";
    const FileContents files[] = {{raw.c_str(), frame.data(), frame.size()},
                                  {png.c_str(), picture.data(), picture.size()}};
    FileFailure failure{};
    EXPECT_FALSE(replaceFiles(files, 2, &failure));
    EXPECT_STREQ(failure.reason, "Is a directory");
    EXPECT_EQ(failure.failedFile, 1);
    EXPECT_EQ(failure.filesReplaced, 0);
    EXPECT_EQ(contents(scratch.path / "a.bgra"), "old frame");
    EXPECT_EQ(names(scratch.path), (std::vector<std::string>{"a.bgra", "a.png"}));
    fs::remove(scratch.path / "a.png");
    EXPECT_TRUE(replaceFiles(files, 2, &failure));
    EXPECT_EQ(contents(scratch.path / "a.bgra"), "new frame");
    EXPECT_EQ(contents(scratch.path / "a.png"), "new picture");
}

// The child replaces a large file; the signal arrives as soon as its temporary file
// appears, while the bytes are still being written.
TEST(FileStore, ATerminationWhileWritingRemovesTheTemporaryFile) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Scratch scratch;
        put(scratch.path / "surface.3ds", "the older export");
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, scratch.path.c_str(), IN_CREATE), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static char large[32 * 1024 * 1024];
            replaceFile((scratch.path / "surface.3ds").c_str(), large, sizeof large, nullptr);
            _exit(0);
        }
        alignas(inotify_event) char event[sizeof(inotify_event) + 256];
        EXPECT_GT(read(watch, event, sizeof event), 0);
        kill(child, signalNumber);
        // Named so that anyone sees what it is and whose it is.
        const std::string temporary = reinterpret_cast<const inotify_event*>(event)->name;
        const std::string marked = ".surface.3ds.tmp-";
        EXPECT_EQ(temporary.substr(0, marked.size()), marked);
        EXPECT_EQ(temporary.size(), marked.size() + 6) << temporary;
        EXPECT_TRUE(std::all_of(temporary.begin() + marked.size(), temporary.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            << temporary;
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(watch);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(names(scratch.path), std::vector<std::string>{"surface.3ds"});
        EXPECT_EQ(contents(scratch.path / "surface.3ds"), "the older export");
    }
}

void programsOwnHandler(int) {}

// A program that handles a signal itself (or ignores it) keeps doing so after a file is
// written.
TEST(FileStore, LeavesTheProgramsOwnSignalHandlingAlone) {
    Scratch scratch;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGTERM, programsOwnHandler);
        signal(SIGINT, SIG_IGN);
        replaceFile((scratch.path / "a").c_str(), "x", 1, nullptr);
        struct sigaction term {}, interrupt {};
        sigaction(SIGTERM, nullptr, &term);
        sigaction(SIGINT, nullptr, &interrupt);
        _exit(term.sa_handler == programsOwnHandler && interrupt.sa_handler == SIG_IGN ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
