#include "export/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>

namespace {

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

}  // namespace

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    // A unique temporary name beside the target, so the final rename stays on one file
    // system and is a single step.
    char temporary[4096 + 16];
    if (snprintf(temporary, sizeof temporary, "%s.XXXXXX", path) >= static_cast<int>(sizeof temporary)) {
        return fail(failure, ENAMETOOLONG);
    }
    const int fd = mkstemp(temporary);
    if (fd < 0) return fail(failure, errno);
    // mkstemp creates the file for its owner only; give it the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    int error = 0;
    if (fchmod(fd, 0666 & ~mask) != 0) error = errno;
    if (error == 0 && !writeAll(fd, static_cast<const uint8_t*>(bytes), size)) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary, path) != 0) error = errno;
    if (error != 0) {
        unlink(temporary);
        return fail(failure, error);
    }
    return true;
}
