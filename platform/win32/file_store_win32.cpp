// The file service on Windows: write a temporary file in the target's directory, flush
// it to the disk, then rename it over the target in one step (written through to the
// disk), so a failed write or a power loss never leaves a truncated file behind.

#include "files/file_store.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

bool fail(FileFailure* failure, DWORD error) {
    if (!failure) return false;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, failure->reason,
                                        sizeof failure->reason, nullptr);
    if (length == 0) {
        std::snprintf(failure->reason, sizeof failure->reason, "error %lu",
                      static_cast<unsigned long>(error));
    }
    // The system's text ends in a line break and often a full stop.
    size_t end = std::strlen(failure->reason);
    while (end > 0 && (failure->reason[end - 1] == '\n' || failure->reason[end - 1] == '\r' ||
                       failure->reason[end - 1] == '.' || failure->reason[end - 1] == ' ')) {
        failure->reason[--end] = '\0';
    }
    return false;
}

// The directory part of `path` ("." when it has none), for the temporary file.
void directoryOf(const char* path, char* directory, size_t size) {
    const char* slash = std::strrchr(path, '\\');
    const char* forward = std::strrchr(path, '/');
    if (forward && (!slash || forward > slash)) slash = forward;
    if (!slash) {
        std::snprintf(directory, size, ".");
        return;
    }
    std::snprintf(directory, size, "%.*s", static_cast<int>(slash - path + 1), path);
}

}  // namespace

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    char directory[MAX_PATH];
    directoryOf(path, directory, sizeof directory);
    // GetTempFileNameA creates the (empty) file under a name no other file has, in the
    // same directory as the target, so the final rename never crosses volumes.
    char temporaryName[MAX_PATH];
    if (GetTempFileNameA(directory, "bez", 0, temporaryName) == 0) return fail(failure, GetLastError());
    const HANDLE file = CreateFileA(temporaryName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileA(temporaryName);
        return fail(failure, error);
    }
    DWORD error = 0;
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    size_t left = size;
    while (error == 0 && left > 0) {
        const DWORD piece = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, next, piece, &written, nullptr)) error = GetLastError();
        else if (written == 0) error = ERROR_DISK_FULL;  // no progress: do not spin
        next += written;
        left -= written;
    }
    // The bytes reach the disk before the name does.
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    // Only a clean close says the bytes have all reached the file.
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error == 0 &&
        !MoveFileExA(temporaryName, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileA(temporaryName);
        return fail(failure, error);
    }
    return true;
}
