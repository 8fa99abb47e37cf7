// A new file on POSIX systems: written beside its name, then linked there, which fails
// rather than replace a file that exists.

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_store.h"

namespace {

bool failWith(FileFailure* failure, int error) {
    if (failure) snprintf(failure->reason, sizeof failure->reason, "%s", strerror(error));
    return false;
}

}  // namespace

bool createNewFile(const char* path, const void* bytes, size_t size, bool* exists, FileFailure* failure) {
    *exists = false;
    // A dot name with a marker beside the target: the link stays on one file system, and
    // anyone sees what a leftover is.
    static char temporary[4096 + 32];
    const char* slash = strrchr(path, '/');
    const int directoryLength = slash ? static_cast<int>(slash - path + 1) : 0;
    if (snprintf(temporary, sizeof temporary, "%.*s.%s.tmp-XXXXXX", directoryLength, path,
                 path + directoryLength) >= static_cast<int>(sizeof temporary)) {
        return failWith(failure, ENAMETOOLONG);
    }
    const int fd = mkostemp(temporary, O_CLOEXEC);  // for its owner only, as it stays
    if (fd < 0) return failWith(failure, errno);
    int error = 0;
    const auto* next = static_cast<const uint8_t*>(bytes);
    size_t left = size;
    while (error == 0 && left > 0) {
        const ssize_t n = write(fd, next, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        if (n > 0) {
            next += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && link(temporary, path) != 0) error = errno;
    unlink(temporary);
    if (error == EEXIST) *exists = true;
    if (error != 0) return failWith(failure, error);
    return true;
}
