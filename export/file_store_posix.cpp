#include "export/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool writeAll(int fd, const uint8_t* bytes, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

}  // namespace

bool replaceFileContents(const char* name, const uint8_t* bytes, uint32_t size) {
    // A unique temporary name beside the target, so the final rename stays on one file
    // system and is a single step.
    char temporary[256];
    if (snprintf(temporary, sizeof temporary, "%s.XXXXXX", name) >= static_cast<int>(sizeof temporary)) return false;
    const int fd = mkstemp(temporary);
    if (fd < 0) return false;
    // mkstemp creates the file for its owner only; give it the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    ok = ok && writeAll(fd, bytes, size);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary, name) == 0;
    if (!ok) unlink(temporary);
    return ok;
}
