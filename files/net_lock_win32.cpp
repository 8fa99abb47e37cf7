#include "files/net_lock.h"

#include <windows.h>

#include <cstdio>

#include "files/clock.h"

NetLockResult lockNetFile(const char* path, NetLock* lock, char* reason, size_t capacity) {
    lock->handle = -1;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return NetLockResult::Missing;
    }
    char lockPath[MAX_PATH + 8];
    if (std::snprintf(lockPath, sizeof lockPath, "%s.lock", path) >= static_cast<int>(sizeof lockPath)) {
        std::snprintf(reason, capacity, "its lock file's name is too long");
        return NetLockResult::Failed;
    }
    const uint64_t deadline = steadyMilliseconds() + kNetLockWaitMs;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (;;) {
        file = CreateFileA(lockPath, GENERIC_READ | GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) break;
        // Denied while it is to be deleted: a holder is letting it go; then a new one.
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED || steadyMilliseconds() >= deadline) {
            std::snprintf(reason, capacity, "its lock file %s cannot be opened (error %lu)", lockPath,
                          static_cast<unsigned long>(error));
            return NetLockResult::Failed;
        }
        Sleep(10);
    }
    for (;;) {
        OVERLAPPED whole{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION) {
            std::snprintf(reason, capacity, "its lock file %s cannot be locked (error %lu)", lockPath,
                          static_cast<unsigned long>(error));
            CloseHandle(file);
            return NetLockResult::Failed;
        }
        if (steadyMilliseconds() >= deadline) {
            CloseHandle(file);
            return NetLockResult::Busy;
        }
        Sleep(10);
    }
    lock->handle = reinterpret_cast<intptr_t>(file);
    return NetLockResult::Locked;
}

void unlockNetFile(NetLock* lock) {
    if (lock->handle == -1) return;
    const HANDLE file = reinterpret_cast<HANDLE>(lock->handle);
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
    lock->handle = -1;
}
