// The file store's failure branches: the system calls it makes are wrapped at link time
// (-Wl,--wrap, fuzz/CMakeLists.txt), and while one replacement runs the input decides,
// call by call, whether each goes through, fails with an errno, or (a write) writes only
// a few bytes. Whatever fails, the targets are each either wholly new or as they were
// (a directory, FIFO or link in the way too), a failure names its file and reason, no
// temporary file stays, and a replaced file grants no one more than the old one did.
//
// Input: byte 0: how many files (1 or 2) and what each target is (nothing, a regular
// file, a directory, a FIFO, a link to a file outside); bytes 1-2: each old file's mode;
// bytes 3-4: each new file's size in 64-byte steps; byte 5: whether the old files belong
// to another user; then one byte per wrapped call while the replacement runs (below).

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/file_store.h"
#include "files/temporary_names.h"
#include "fuzz_directory.h"

namespace {

const uint8_t* plan;
size_t planLeft;
bool injecting = false;

constexpr int kErrors[] = {EIO, ENOSPC, EDQUOT, EACCES, EPERM, EROFS, EINTR, ENOENT, EXDEV,
                           EBUSY, EINVAL, ENAMETOOLONG, EMFILE, EISDIR};

// What the next wrapped call does: 0 go through, -1 fail (errno set), n > 0 write only n
// bytes. Calls made outside a replacement (libFuzzer's, the checks') always go through.
int nextAction() {
    if (!injecting || planLeft == 0) return 0;
    const uint8_t byte = *plan++;
    --planLeft;
    if (byte < 160) return 0;
    if (byte >= 240) return byte - 239;
    errno = kErrors[(byte - 160) % (sizeof kErrors / sizeof kErrors[0])];
    return -1;
}

}  // namespace

extern "C" {
ssize_t __real_write(int, const void*, size_t);
int __real_fsync(int);
int __real_close(int);
int __real_rename(const char*, const char*);
int __real_fchmod(int, mode_t);
int __real_fchown(int, uid_t, gid_t);
int __real_fstat(int, struct stat*);
int __real_lstat(const char*, struct stat*);
int __real_access(const char*, int);
int __real_mkostemp(char*, int);
int __real_open(const char*, int, ...);

ssize_t __wrap_write(int fd, const void* bytes, size_t size) {
    const int action = nextAction();
    if (action < 0) return -1;
    if (action > 0 && static_cast<size_t>(action) < size) size = static_cast<size_t>(action);
    return __real_write(fd, bytes, size);
}
int __wrap_fsync(int fd) { return nextAction() < 0 ? -1 : __real_fsync(fd); }
int __wrap_close(int fd) {
    // A failing close still closes (as on Linux), so no descriptor is lost.
    const int action = nextAction();
    const int error = errno;
    const int closed = __real_close(fd);
    if (action < 0) {
        errno = error;
        return -1;
    }
    return closed;
}
int __wrap_rename(const char* from, const char* to) { return nextAction() < 0 ? -1 : __real_rename(from, to); }
int __wrap_fchmod(int fd, mode_t mode) { return nextAction() < 0 ? -1 : __real_fchmod(fd, mode); }
int __wrap_fchown(int fd, uid_t user, gid_t group) {
    return nextAction() < 0 ? -1 : __real_fchown(fd, user, group);
}
int __wrap_fstat(int fd, struct stat* status) { return nextAction() < 0 ? -1 : __real_fstat(fd, status); }
int __wrap_lstat(const char* path, struct stat* status) {
    if (nextAction() == 0) return __real_lstat(path, status);
    if (errno == ENOENT) errno = EIO;  // an existing file reported missing is no failure it can meet
    return -1;
}
int __wrap_access(const char* path, int mode) { return nextAction() < 0 ? -1 : __real_access(path, mode); }
int __wrap_mkostemp(char* pattern, int flags) { return nextAction() < 0 ? -1 : __real_mkostemp(pattern, flags); }
int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return nextAction() < 0 ? -1 : __real_open(path, flags, mode);
}
}

namespace {

enum Kind : uint8_t { kNothing, kRegular, kDirectory, kFifo, kLink, kKinds };

const char* const kNames[] = {"a.bgra", "a.png"};
constexpr char kOutside[] = "outside";         // what a link points at: never written
constexpr char kFresh[] = ".b.bgra.tmp-ABCDEF";  // another process's write in progress
uint8_t newBytes[2][255 * 64];

std::string contents(const char* path) {
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO is not waited on
    if (fd < 0) return "(none)";
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

std::string oldContents(int file) { return "the old file " + std::to_string(file); }

void require(bool holds) {
    if (!holds) __builtin_trap();
}

bool onlyExpectedNamesLeft() {
    DIR* directory = opendir(".");
    if (directory == nullptr) return false;
    bool clean = true;
    while (const dirent* entry = readdir(directory)) {
        if (isTemporaryName(entry->d_name) && std::strcmp(entry->d_name, kFresh) != 0) clean = false;
    }
    closedir(directory);
    return clean;
}

// Permission bits of one class (owner, group or others) of a mode.
mode_t bitsOf(mode_t mode, int shift) { return (mode >> shift) & 7; }

// No one may do with the new file what they could not do with the old: its owner and
// group, where they are the old ones, have the old bits; a group that is not the old one
// has no more than the old file gave everyone; others have the old bits.
bool grantsNoMore(const struct stat& old, const struct stat& now) {
    if (bitsOf(now.st_mode, 0) != bitsOf(old.st_mode, 0)) return false;
    if (now.st_gid == old.st_gid ? bitsOf(now.st_mode, 3) != bitsOf(old.st_mode, 3)
                                 : (bitsOf(now.st_mode, 3) & ~bitsOf(old.st_mode, 0)) != 0) {
        return false;
    }
    if (now.st_uid == old.st_uid && bitsOf(now.st_mode, 6) != bitsOf(old.st_mode, 6)) return false;
    if ((now.st_mode & S_ISUID) && now.st_uid != old.st_uid) return false;
    if ((now.st_mode & S_ISGID) && now.st_gid != old.st_gid) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    enterFuzzDirectory();
    removeFilesExcept(nullptr);
    rmdir(kNames[0]);
    rmdir(kNames[1]);
    umask(022);
    const int32_t count = 1 + (data[0] & 1);
    const Kind kinds[2] = {static_cast<Kind>((data[0] >> 1) % kKinds), static_cast<Kind>((data[0] >> 4) % kKinds)};
    const bool foreignOwner = data[5] & 1;
    struct stat before[2]{};
    FileContents files[2];
    for (int32_t i = 0; i < count; ++i) {
        const char* name = kNames[i];
        switch (kinds[i]) {
        case kNothing: break;
        case kRegular: {
            const std::string old = oldContents(i);
            const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            require(fd >= 0 && write(fd, old.data(), old.size()) == static_cast<ssize_t>(old.size()));
            close(fd);
            if (foreignOwner && chown(name, 1234, 4321) != 0) {
                // Not root: the file stays the fuzzer's.
            }
            const unsigned bits = data[1 + i];
            require(chmod(name, (bits * 0x49u ^ (bits << 4)) & 07777) == 0);
            break;
        }
        case kDirectory: require(mkdir(name, 0755) == 0); break;
        case kFifo: require(mkfifo(name, 0644) == 0); break;
        case kLink: {
            const int fd = open(kOutside, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            require(fd >= 0 && write(fd, "outside", 7) == 7);
            close(fd);
            require(symlink(kOutside, name) == 0);
            break;
        }
        case kKinds: break;
        }
        if (kinds[i] != kNothing) require(lstat(name, &before[i]) == 0);
        const size_t length = data[3 + i] * 64u;
        for (size_t b = 0; b < length; ++b) newBytes[i][b] = static_cast<uint8_t>(b * 7 + i);
        files[i] = FileContents{name, newBytes[i], length};
    }
    const int fresh = open(kFresh, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    require(fresh >= 0);
    close(fresh);

    plan = data + 6;
    planLeft = size - 6;
    FileFailure failure{};
    failure.failedFile = -1;
    injecting = true;
    const bool replaced = replaceFiles(files, count, &failure);
    injecting = false;

    require(onlyExpectedNamesLeft());
    if (!replaced) {
        require(failure.reason[0] != '\0');
        require(failure.failedFile >= 0 && failure.failedFile < count);
        require(failure.filesReplaced >= 0 && failure.filesReplaced <= failure.failedFile);
    }
    for (int32_t i = 0; i < count; ++i) {
        const bool isNew = replaced || i < failure.filesReplaced;
        const std::string now = contents(kNames[i]);
        struct stat after{};
        const bool exists = lstat(kNames[i], &after) == 0;
        if (isNew) {
            require(exists && S_ISREG(after.st_mode));
            require(now == std::string(reinterpret_cast<const char*>(newBytes[i]), files[i].size));
            if (kinds[i] == kRegular) require(grantsNoMore(before[i], after));
            else require((after.st_mode & 07777) == 0644);
            continue;
        }
        // As it was.
        require(exists == (kinds[i] != kNothing));
        if (!exists) continue;
        require(after.st_ino == before[i].st_ino && after.st_mode == before[i].st_mode);
        if (kinds[i] == kRegular) require(now == oldContents(static_cast<int>(i)));
    }
    if (kinds[0] == kLink || (count == 2 && kinds[1] == kLink)) require(contents(kOutside) == "outside");
    leaveFuzzDirectory();
    return 0;
}
