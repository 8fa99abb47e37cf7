// The file store on POSIX systems, and in the WebAssembly replay tool that node runs
// with the real file system.

#include "files/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "files/temporary_names.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

constexpr size_t kPathRoom = 4096 + 32;

// The temporary files that exist right now, for the signal handler to remove: a name is
// complete before `temporaryCount` counts it, and both change only with the termination
// signals blocked, so the handler never sees half a name.
char temporaryPaths[kMaxFilesReplacedTogether][kPathRoom];
volatile sig_atomic_t temporaryCount = 0;

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler removes the temporary files, then lets the signal do what it would have
// done without us: the default action, the end of the process.
void removeTemporariesAndDie(int signalNumber) {
    for (sig_atomic_t i = 0; i < temporaryCount; ++i) unlink(temporaryPaths[i]);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);  // delivered once this handler returns and the signal is unblocked
}

void addTerminationSignals(sigset_t* set) {
    for (const int signalNumber : kTerminationSignals) sigaddset(set, signalNumber);
}

// Installed on the first replacement, and only for a signal that still has its default
// action: a handler the program set itself (SDL's, say, which turns SIGINT into a quit
// event and lets the write finish) and an ignored signal (nohup's SIGHUP) stay as they are.
void installSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signalNumber : kTerminationSignals) {
        struct sigaction current{};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours{};
        ours.sa_handler = removeTemporariesAndDie;
        sigemptyset(&ours.sa_mask);
        addTerminationSignals(&ours.sa_mask);
        sigaction(signalNumber, &ours, nullptr);
    }
}

// Holds the termination signals back for as long as it lives.
struct TerminationBlocked {
    sigset_t previous;
    TerminationBlocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        addTerminationSignals(&blocked);
        sigprocmask(SIG_BLOCK, &blocked, &previous);
    }
    ~TerminationBlocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {  // no progress and no reason: do not spin
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reasons of our own, beside the system's errno values.
constexpr int kNotARegularFile = -1;
constexpr int kNoFileName = -2;

const char* reasonText(int error, mode_t type) {
    if (error == kNoFileName) return "no file name";
    if (error != kNotARegularFile) return strerror(error);
    if (S_ISFIFO(type)) return "a FIFO, not a regular file";
    if (S_ISCHR(type) || S_ISBLK(type)) return "a device, not a regular file";
    if (S_ISSOCK(type)) return "a socket, not a regular file";
    return "not a regular file";
}

void describe(FileFailure* failure, int error, mode_t type, int32_t file, int32_t replaced) {
    if (!failure) return;
    snprintf(failure->reason, sizeof failure->reason, "%s", reasonText(error, type));
    failure->failedFile = file;
    failure->filesReplaced = replaced;
}

#ifdef __EMSCRIPTEN__
// The runtime keeps a umask of its own, 0777, which would give every new file mode 000,
// and grants every access; node's process has the user's umask and asks the system.
EM_JS(int, processUmask, (), { return process.umask(); });
// 0 when the real user may write the file; 1 not permitted, 2 a read-only file system.
EM_JS(int, nodeWriteAccess, (const char* path), {
    const fs = require('fs');
    try {
        fs.accessSync(UTF8ToString(path), fs.constants.W_OK);
        return 0;
    } catch (e) {
        return e.code === 'EROFS' ? 2 : 1;
    }
});

mode_t currentUmask() { return static_cast<mode_t>(processUmask()) & 0777; }

int writeAccess(const char* path) {
    const int answer = nodeWriteAccess(path);
    return answer == 0 ? 0 : answer == 2 ? EROFS : EACCES;
}
#else
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// As the real user: a program run for someone else must not replace what they may not.
int writeAccess(const char* path) { return access(path, W_OK) == 0 ? 0 : errno; }
#endif

// What is at the target's place now. lstat never blocks or opens anything, so a FIFO or
// a device there is seen, not read.
struct Target {
    bool replacesFile;  // a regular file is there, whose permissions the new one keeps
    struct stat status;
};

int examineTarget(const char* path, Target* target) {
    *target = Target{};
    if (lstat(path, &target->status) != 0) return errno == ENOENT ? 0 : errno;
    const mode_t type = target->status.st_mode;
    if (S_ISLNK(type)) return 0;  // the link itself is replaced, as a new file
    if (S_ISDIR(type)) return EISDIR;
    if (!S_ISREG(type)) return kNotARegularFile;
    if (const int refused = writeAccess(path)) return refused;
    target->replacesFile = true;
    return 0;
}

// Gives the temporary file the target's owner, group and permission bits, or the usual
// ones for a new file.
int setPermissions(int fd, const Target& target) {
    if (!target.replacesFile) return fchmod(fd, 0666 & ~currentUmask()) == 0 ? 0 : errno;
    const struct stat& old = target.status;
    struct stat mine{};
    if (fstat(fd, &mine) != 0) return errno;
    if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
        // Only root may give a file away; a user may still set a group of their own.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // The group stays the user's own: it gets no more than everyone else has.
        }
        if (fstat(fd, &mine) != 0) return errno;
    }
    mode_t mode = old.st_mode & 07777;
    if (mine.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (mine.st_gid != old.st_gid) {
        mode = (mode & ~static_cast<mode_t>(S_ISGID | 070)) | ((mode & 07) << 3);
    }
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

int openDirectoryOf(const char* path) {
    static char directory[kPathRoom];
    const size_t start = fileNameStart(path, false);
    if (start == 0) snprintf(directory, sizeof directory, ".");
    else snprintf(directory, sizeof directory, "%.*s", static_cast<int>(start), path);
    return open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The directory's next entries, as struct dirent64 records, without the allocation that
// opendir makes.
ssize_t readDirectoryEntries(int directory, char* buffer, size_t size) {
#ifdef __EMSCRIPTEN__
    return getdents(directory, reinterpret_cast<struct dirent*>(buffer), size);
#else
    return getdents64(directory, buffer, size);
#endif
}

// Removes this program's temporary files in the directory that are older than a day and
// belong to this user: what a process killed outright (kill -9, a power loss) left. A
// younger one may be another process's write in progress.
void removeStaleTemporaries(int directory) {
    constexpr time_t kDay = 24 * 60 * 60;
    const time_t now = time(nullptr);
    alignas(8) static char entries[16 * 1024];
    for (;;) {
        const ssize_t got = readDirectoryEntries(directory, entries, sizeof entries);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            if (!isTemporaryName(entry->d_name)) continue;
            struct stat status{};
            if (fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) continue;
            if (now - status.st_mtime <= kDay) continue;
            unlinkat(directory, entry->d_name, 0);
        }
    }
}

// Writes one file's temporary copy, to the disk. Returns 0 or the reason.
int writeTemporary(const FileContents& file, const Target& target, int32_t index) {
    int fd;
    {
        const TerminationBlocked blocked;
        fd = mkostemp(temporaryPaths[index], O_CLOEXEC);
        if (fd < 0) return errno;
        temporaryCount = index + 1;
    }
    int error = setPermissions(fd, target);
    if (error == 0 && !writeAll(fd, static_cast<const uint8_t*>(file.bytes), file.size)) error = errno;
    // The bytes reach the disk before the name does: a crash after the rename must not
    // leave an empty file where the old good one was.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

void removeTemporaries() {
    const TerminationBlocked blocked;
    for (sig_atomic_t i = 0; i < temporaryCount; ++i) unlink(temporaryPaths[i]);
    temporaryCount = 0;
}

}  // namespace

bool replaceFiles(const FileContents* files, int32_t count, FileFailure* failure) {
    if (count < 1 || count > kMaxFilesReplacedTogether) {
        describe(failure, EINVAL, 0, 0, 0);
        return false;
    }
    installSignalHandlers();
    Target targets[kMaxFilesReplacedTogether];
    // Every target is looked at before anything is written, so a refused one costs nothing.
    for (int32_t i = 0; i < count; ++i) {
        int error = examineTarget(files[i].path, &targets[i]);
        // A unique temporary name beside the target, so the final rename stays on one
        // file system and is a single step.
        if (error == 0 && !temporaryPathFor(files[i].path, false, temporaryPaths[i], kPathRoom)) {
            error = fileNameStart(files[i].path, false) == strlen(files[i].path) ? kNoFileName : ENAMETOOLONG;
        }
        if (error != 0) {
            describe(failure, error, targets[i].status.st_mode, i, 0);
            return false;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (const int error = writeTemporary(files[i], targets[i], i)) {
            removeTemporaries();
            describe(failure, error, 0, i, 0);
            return false;
        }
    }
    // The renames, one after another with nothing to write in between, and no signal
    // handled halfway.
    {
        const TerminationBlocked blocked;
        for (int32_t i = 0; i < count; ++i) {
            if (rename(temporaryPaths[i], files[i].path) == 0) continue;
            const int error = errno;
            for (int32_t left = i; left < count; ++left) unlink(temporaryPaths[left]);
            temporaryCount = 0;
            describe(failure, error, 0, i, i);
            return false;
        }
        temporaryCount = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int directory = openDirectoryOf(files[i].path);
        if (directory < 0) continue;
        // Makes the rename itself survive a power loss. By now the file holds the new
        // bytes either way, so a directory that cannot be flushed (some file systems
        // refuse) is no failure of the replacement.
        fsync(directory);
        removeStaleTemporaries(directory);
        close(directory);
    }
    return true;
}

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    const FileContents file{path, bytes, size};
    return replaceFiles(&file, 1, failure);
}

bool createNewFile(const char* path, const void* bytes, size_t size, bool* exists, FileFailure* failure) {
    *exists = false;
    installSignalHandlers();
    if (!temporaryPathFor(path, false, temporaryPaths[0], kPathRoom)) {
        describe(failure, ENAMETOOLONG, 0, 0, 0);
        return false;
    }
    int fd;
    {
        const TerminationBlocked blocked;
        fd = mkostemp(temporaryPaths[0], O_CLOEXEC);  // for its owner only, as it stays
        if (fd < 0) {
            describe(failure, errno, 0, 0, 0);
            return false;
        }
        temporaryCount = 1;
    }
    int error = writeAll(fd, static_cast<const uint8_t*>(bytes), size) ? 0 : errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    // link, unlike rename, fails where the name is taken: an earlier file is never replaced.
    if (error == 0 && link(temporaryPaths[0], path) != 0) error = errno;
    removeTemporaries();
    if (error != 0) {
        *exists = error == EEXIST;
        describe(failure, error, 0, 0, 0);
        return false;
    }
    const int directory = openDirectoryOf(path);
    if (directory >= 0) {
        fsync(directory);  // the new name survives a power loss; no failure where refused
        removeStaleTemporaries(directory);
        close(directory);
    }
    return true;
}
