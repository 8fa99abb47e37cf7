// The file store on Windows: write a temporary file in the target's directory, flush it
// to the disk, then rename it over the target in one step (written through to the
// disk), so a failed write or a power loss never leaves a truncated file behind. A new
// file is moved to its name the same way, without MOVEFILE_REPLACE_EXISTING, which fails
// rather than replace a file.
// Ctrl-C, Ctrl-Break and closing the console remove the temporary files and end the
// process with STATUS_CONTROL_C_EXIT, as an interrupted program does on Windows.

#include "files/file_store.h"
#include "files/file_store_win32.h"

#include <cstdio>
#include <cstring>

#include "files/temporary_names.h"

namespace {

constexpr size_t kPathRoom = MAX_PATH + 32;
constexpr UINT kInterruptedExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// The temporary files that exist right now: created, counted, renamed and uncounted
// only inside `state`, which the console handler (run on a thread of its own) takes
// before it removes them.
CRITICAL_SECTION state;
char temporaryPaths[kMaxFilesReplacedTogether][kPathRoom];
int32_t temporaryCount = 0;

void installInterruptHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    InitializeCriticalSection(&state);
    SetConsoleCtrlHandler(removeTemporariesOnInterrupt, TRUE);
}

// Reasons of our own, beside the system's error codes.
constexpr DWORD kNotARegularFile = 0xE0000001;
constexpr DWORD kIsADirectory = 0xE0000002;

bool fail(FileFailure* failure, DWORD error, int32_t file, int32_t replaced) {
    if (!failure) return false;
    failure->failedFile = file;
    failure->filesReplaced = replaced;
    if (error == kNotARegularFile || error == kIsADirectory) {
        std::snprintf(failure->reason, sizeof failure->reason, "%s",
                      error == kIsADirectory ? "Is a directory" : "not a regular file");
        return false;
    }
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

// Only a file on a disk, or nothing, is replaced: a directory, a device or a pipe in its
// place is refused, and so is a read-only file. The target is opened for no access at
// all, which neither truncates nor waits.
DWORD examineTarget(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    DWORD error = 0;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Wine gives no attributes for a FIFO; opening it still says what it is.
        error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return kIsADirectory;
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        return ERROR_ACCESS_DENIED;
    }
    const HANDLE target = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) return error != 0 ? error : GetLastError();
    const DWORD type = GetFileType(target);
    CloseHandle(target);
    return type == FILE_TYPE_DISK ? error : kNotARegularFile;
}

// Six letters and digits before `end`, different at every call of the process and
// between processes.
void fillRandomPart(char* end) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t counter = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    uint64_t bits = static_cast<uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull ^
                    (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ ++counter * 0xBF58476D1CE4E5B9ull;
    char* random = end - kTemporaryRandomLength;
    for (size_t i = 0; i < kTemporaryRandomLength; ++i) {
        random[i] = kAlphabet[bits % 62];
        bits /= 62;
    }
}

// Creates the temporary file for `path` under a name no file has yet, counted for the
// handler. Deleting it is shared, so the handler can remove it while it is written.
HANDLE createTemporary(const char* path, int32_t index, DWORD* error) {
    char* name = temporaryPaths[index];
    if (!temporaryPathFor(path, true, name, kPathRoom)) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return INVALID_HANDLE_VALUE;
    }
    char* end = name + std::strlen(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fillRandomPart(end);
        EnterCriticalSection(&state);
        const HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        *error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (file != INVALID_HANDLE_VALUE) temporaryCount = index + 1;
        LeaveCriticalSection(&state);
        if (file != INVALID_HANDLE_VALUE || *error != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

DWORD writeTemporary(const FileContents& contents, int32_t index) {
    DWORD error = 0;
    const HANDLE file = createTemporary(contents.path, index, &error);
    if (file == INVALID_HANDLE_VALUE) return error;
    const uint8_t* next = static_cast<const uint8_t*>(contents.bytes);
    size_t left = contents.size;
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
    return error;
}

void removeTemporaries() {
    EnterCriticalSection(&state);
    for (int32_t i = 0; i < temporaryCount; ++i) DeleteFileA(temporaryPaths[i]);
    temporaryCount = 0;
    LeaveCriticalSection(&state);
}

// Removes this program's temporary files older than a day from the directory of
// `path`: what a process killed outright left. A younger one may be a write in progress.
void removeStaleTemporaries(const char* path) {
    char pattern[kPathRoom];
    const size_t start = fileNameStart(path, true);
    if (std::snprintf(pattern, sizeof pattern, "%.*s.*%s*", static_cast<int>(start), path,
                      kTemporaryMarker) >= static_cast<int>(sizeof pattern)) {
        return;
    }
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    constexpr uint64_t kDay = 24ull * 60 * 60 * 10000000;  // in 100-nanosecond ticks
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!isTemporaryName(found.cFileName)) continue;
        if (ticks(nowTime) - ticks(found.ftLastWriteTime) <= kDay) continue;
        char stale[kPathRoom];
        if (std::snprintf(stale, sizeof stale, "%.*s%s", static_cast<int>(start), path, found.cFileName) <
            static_cast<int>(sizeof stale)) {
            DeleteFileA(stale);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

BOOL WINAPI removeTemporariesOnInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    EnterCriticalSection(&state);
    // A file still open for writing goes when its handle closes, at the end below (it
    // was opened for sharing its deletion).
    for (int32_t i = 0; i < temporaryCount; ++i) DeleteFileA(temporaryPaths[i]);
    // Not ExitProcess: the main thread may hold the C runtime's locks.
    TerminateProcess(GetCurrentProcess(), kInterruptedExitCode);
    return TRUE;
}

bool replaceFiles(const FileContents* files, int32_t count, FileFailure* failure) {
    if (count < 1 || count > kMaxFilesReplacedTogether) return fail(failure, ERROR_INVALID_PARAMETER, 0, 0);
    installInterruptHandler();
    for (int32_t i = 0; i < count; ++i) {
        if (const DWORD error = examineTarget(files[i].path)) return fail(failure, error, i, 0);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (const DWORD error = writeTemporary(files[i], i)) {
            removeTemporaries();
            return fail(failure, error, i, 0);
        }
    }
    EnterCriticalSection(&state);
    for (int32_t i = 0; i < count; ++i) {
        if (MoveFileExA(temporaryPaths[i], files[i].path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            continue;
        }
        const DWORD error = GetLastError();
        for (int32_t left = i; left < count; ++left) DeleteFileA(temporaryPaths[left]);
        temporaryCount = 0;
        LeaveCriticalSection(&state);
        return fail(failure, error, i, i);
    }
    temporaryCount = 0;
    LeaveCriticalSection(&state);
    for (int32_t i = 0; i < count; ++i) removeStaleTemporaries(files[i].path);
    return true;
}

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    const FileContents file{path, bytes, size};
    return replaceFiles(&file, 1, failure);
}

bool createNewFile(const char* path, const void* bytes, size_t size, bool* exists, FileFailure* failure) {
    *exists = false;
    installInterruptHandler();
    const FileContents file{path, bytes, size};
    DWORD error = writeTemporary(file, 0);
    if (error == 0) {
        EnterCriticalSection(&state);
        if (MoveFileExA(temporaryPaths[0], path, MOVEFILE_WRITE_THROUGH)) temporaryCount = 0;
        else error = GetLastError();
        LeaveCriticalSection(&state);
    }
    if (error != 0) {
        removeTemporaries();
        *exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        return fail(failure, error, 0, 0);
    }
    removeStaleTemporaries(path);
    return true;
}
