#include "files/net_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

NetLockResult lockNetFile(const char* path, NetLock* lock, char* reason, size_t capacity) {
    lock->handle = -1;
    for (;;) {
        // Read-only and non-blocking: the lock needs no write access, and a FIFO put in
        // the file's place must not hold the save.
        const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) {
            if (errno == ENOENT) return NetLockResult::Missing;
            std::snprintf(reason, capacity, "%s", std::strerror(errno));
            return NetLockResult::Failed;
        }
        int locked;
        do {
            locked = flock(descriptor, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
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
