// A new file on Windows: written under a temporary name in its directory, then moved to
// its name without MOVEFILE_REPLACE_EXISTING, which fails rather than replace a file.

#include "files/file_store.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// Returns false in every case, so a caller can fill in the reason and fail in one statement; a
// null `failure` is allowed.
bool failWith(FileFailure* failure, DWORD error) {
    if (failure) {
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                            error, 0, failure->reason, sizeof failure->reason, nullptr);
        if (length == 0) std::snprintf(failure->reason, sizeof failure->reason, "error %lu", error);
        size_t end = std::strlen(failure->reason);
        while (end > 0 && std::strchr("\r\n. ", failure->reason[end - 1])) failure->reason[--end] = '\0';
    }
    return false;
}

}  // namespace

bool createNewFile(const char* path, const void* bytes, size_t size, bool* exists, FileFailure* failure) {
    *exists = false;
    char directory[MAX_PATH];
    const char* slash = std::strrchr(path, '\\');
    const char* forward = std::strrchr(path, '/');
    // The later separator wins: "a\b/c" gives the directory "a\b/".
    if (forward && (!slash || forward > slash)) slash = forward;
    if (slash) {
        // The separator is kept, since "C:" without it would mean the drive's current directory,
        // not its root.
        std::snprintf(directory, sizeof directory, "%.*s", static_cast<int>(slash - path + 1), path);
    } else {
        std::snprintf(directory, sizeof directory, ".");
    }
    char temporary[MAX_PATH];
    // Given 0 as the number, the call picks an unused name and creates the file, so every later
    // failure has to delete it.
    if (GetTempFileNameA(directory, "bez", 0, temporary) == 0) return failWith(failure, GetLastError());
    const HANDLE file =
        CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Read before DeleteFileA, which may overwrite it.
        const DWORD error = GetLastError();
        DeleteFileA(temporary);
        return failWith(failure, error);
    }
    DWORD error = 0;
    const auto* next = static_cast<const uint8_t*>(bytes);
    size_t left = size;
    while (error == 0 && left > 0) {
        // WriteFile counts in a DWORD, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD piece = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        // A success that wrote nothing becomes an error, or the loop would never end.
        if (!WriteFile(file, next, piece, &written, nullptr)) error = GetLastError();
        else if (written == 0) error = ERROR_DISK_FULL;
        next += written;
        left -= written;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    // Closed even after an error, because the unshared handle would block the deletion below; the
    // first error is the one kept.
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error == 0 && !MoveFileExA(temporary, path, MOVEFILE_WRITE_THROUGH)) error = GetLastError();
    if (error != 0) {
        DeleteFileA(temporary);
        *exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        return failWith(failure, error);
    }
    return true;
}
