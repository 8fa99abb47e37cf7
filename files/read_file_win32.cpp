#include "files/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

bool refuse(ReadFailure* failure, ReadRefusal refusal, const char* reason) {
    failure->refusal = refusal;
    std::snprintf(failure->reason, sizeof failure->reason, "%s", reason);
    return false;
}

// One try of openRegularFile; errno tells why it failed.
int openRegularFileOnce(const char* path, ReadFailure* failure) {
    struct _stat64 status {};
    if (_stat64(path, &status) != 0) {
        refuse(failure, ReadRefusal::CannotOpen, std::strerror(errno));
        return -1;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        refuse(failure, ReadRefusal::NotRegular,
               (status.st_mode & _S_IFMT) == _S_IFDIR ? "a directory" : "a device");
        errno = 0;  // nothing to wait out
        return -1;
    }
    const int descriptor = _open(path, _O_RDONLY | _O_BINARY);
    if (descriptor < 0) refuse(failure, ReadRefusal::CannotOpen, std::strerror(errno));
    return descriptor;
}

}  // namespace

bool openRegularFile(const char* path, ReadableFile* file, ReadFailure* failure) {
    // Another program replacing the file (another viewer's save) holds it for a moment in
    // a state where Windows refuses to open it ("Permission denied"): wait out up to half
    // a second of that before calling the file unreadable.
    for (int tries = 1;; ++tries) {
        const int descriptor = openRegularFileOnce(path, failure);
        if (descriptor >= 0) {
            file->descriptor = descriptor;
            return true;
        }
        if (errno != EACCES || tries == 50) return false;
        Sleep(10);
    }
}

int64_t readFileBytes(ReadableFile file, void* buffer, size_t size, int* error) {
    int got;
    do {
        got = _read(file.descriptor, buffer, static_cast<unsigned>(size));
    } while (got < 0 && errno == EINTR);
    if (got < 0) *error = errno;
    return got;
}

void closeReadableFile(ReadableFile file) { _close(file.descriptor); }
