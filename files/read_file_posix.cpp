#include "files/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What kind of thing a path that is not a regular file names, for the refusal.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

bool refuse(ReadFailure* failure, ReadRefusal refusal, const char* reason) {
    failure->refusal = refusal;
    std::snprintf(failure->reason, sizeof failure->reason, "%s", reason);
    return false;
}

}  // namespace

// A FIFO is opened without waiting for a writer, and a device is not read at all.
bool openRegularFile(const char* path, ReadableFile* file, ReadFailure* failure) {
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return refuse(failure, ReadRefusal::CannotOpen, std::strerror(errno));
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        refuse(failure, ReadRefusal::CannotRead, std::strerror(errno));
        close(descriptor);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(failure, ReadRefusal::NotRegular, kindOf(status.st_mode));
        close(descriptor);
        return false;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    file->descriptor = descriptor;
    return true;
}

int64_t readFileBytes(ReadableFile file, void* buffer, size_t size, int* error) {
    ssize_t got;
    do {
        got = read(file.descriptor, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) *error = errno;
    return got;
}

void closeReadableFile(ReadableFile file) { close(file.descriptor); }
