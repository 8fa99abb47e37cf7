#include "files/file_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

// The temporary file that exists right now, for the signal handler to remove: its name
// is complete before `temporaryExists` is set, and both change only with SIGINT and
// SIGTERM blocked, so the handler never sees half a name.
char temporaryPath[4096 + 16];
volatile sig_atomic_t temporaryExists = 0;

// The handler removes the temporary file, then lets the signal do what it would have done
// without us: the default action, the end of the process.
void removeTemporaryAndDie(int signalNumber) {
    if (temporaryExists) unlink(temporaryPath);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);  // delivered once this handler returns and the signal is unblocked
}

// Installed on the first replacement, and only for a signal that still has its default
// action: a handler the program set itself (SDL's, say, which turns SIGINT into a quit
// event and lets the write finish) and an ignored signal stay as they are.
void installSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction current{};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours{};
        ours.sa_handler = removeTemporaryAndDie;
        sigemptyset(&ours.sa_mask);
        sigaddset(&ours.sa_mask, SIGINT);
        sigaddset(&ours.sa_mask, SIGTERM);
        sigaction(signalNumber, &ours, nullptr);
    }
}

// Holds SIGINT and SIGTERM back for as long as it lives.
struct TerminationBlocked {
    sigset_t previous;
    TerminationBlocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGINT);
        sigaddset(&blocked, SIGTERM);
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

bool fail(FileFailure* failure, int error) {
    if (failure) snprintf(failure->reason, sizeof failure->reason, "%s", strerror(error));
    return false;
}

// Makes the rename itself survive a power loss. By now the file holds the new bytes
// either way, so a directory that cannot be flushed (some file systems refuse) is no
// failure of the replacement.
void flushDirectoryOf(const char* path) {
    char directory[sizeof temporaryPath];
    snprintf(directory, sizeof directory, "%s", path);
    char* slash = strrchr(directory, '/');
    if (slash == directory) slash[1] = '\0';  // "/name": the root
    else if (slash) *slash = '\0';
    else snprintf(directory, sizeof directory, ".");
    const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    installSignalHandlers();
    // A unique temporary name beside the target, so the final rename stays on one file
    // system and is a single step. It replaces a symbolic link at `path` rather than
    // writing through it.
    if (snprintf(temporaryPath, sizeof temporaryPath, "%s.XXXXXX", path) >=
        static_cast<int>(sizeof temporaryPath)) {
        return fail(failure, ENAMETOOLONG);
    }
    int fd;
    {
        const TerminationBlocked blocked;
        fd = mkostemp(temporaryPath, O_CLOEXEC);
        if (fd < 0) return fail(failure, errno);
        temporaryExists = 1;
    }
    // mkstemp creates the file for its owner only; give it the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    int error = 0;
    if (fchmod(fd, 0666 & ~mask) != 0) error = errno;
    if (error == 0 && !writeAll(fd, static_cast<const uint8_t*>(bytes), size)) error = errno;
    // The bytes reach the disk before the name does: a crash after the rename must not
    // leave an empty file where the old good one was.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    {
        const TerminationBlocked blocked;
        if (error == 0 && rename(temporaryPath, path) != 0) error = errno;
        if (error != 0) unlink(temporaryPath);
        temporaryExists = 0;
    }
    if (error != 0) return fail(failure, error);
    flushDirectoryOf(path);
    return true;
}
