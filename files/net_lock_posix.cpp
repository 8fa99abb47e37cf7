#include "files/net_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "files/clock.h"

namespace {

// Tries for the lock every 10 ms until `deadline`: flock has no wait of a limited time.
int lockBefore(int descriptor, uint64_t deadline) {
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return -1;
        if (steadyMilliseconds() >= deadline) {
            errno = EWOULDBLOCK;
            return -1;
        }
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

NetLockResult lockNetFile(const char* path, NetLock* lock, char* reason, size_t capacity) {
    lock->handle = -1;
    const uint64_t deadline = steadyMilliseconds() + kNetLockWaitMs;
    for (;;) {
        // Read-only and non-blocking: the lock needs no write access, and a FIFO put in
        // the file's place must not hold the save.
        const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) {
            if (errno == ENOENT) return NetLockResult::Missing;
            std::snprintf(reason, capacity, "%s", std::strerror(errno));
            return NetLockResult::Failed;
        }
        const int locked = lockBefore(descriptor, deadline);
        if (locked != 0 && errno == EWOULDBLOCK) {
            close(descriptor);
            return NetLockResult::Busy;
        }
        struct stat held {};
        struct stat named {};
        if (locked != 0 || fstat(descriptor, &held) != 0) {
            std::snprintf(reason, capacity, "cannot be locked: %s", std::strerror(errno));
            close(descriptor);
            return NetLockResult::Failed;
        }
        if (stat(path, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            lock->handle = descriptor;
            return NetLockResult::Locked;
        }
        close(descriptor);  // replaced (or removed) while we waited: lock what is there now
    }
}

void unlockNetFile(NetLock* lock) {
    if (lock->handle < 0) return;
    close(static_cast<int>(lock->handle));  // closing the only descriptor lets the lock go
    lock->handle = -1;
}
