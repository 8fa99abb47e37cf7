#pragma once
// The few POSIX file calls the replay tool makes, also where the C library is Microsoft's
// (the tool's Windows build, which the tests run under Wine): files are opened in binary
// mode there, and mkdir takes no permissions.

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#ifndef O_BINARY
#define O_BINARY 0  // POSIX files have no text mode
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0  // opening a Windows file never waits for a writer
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0  // Windows programs start no child processes here
#endif

inline int makeDirectory(const char* path) {
#ifdef _WIN32
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}
