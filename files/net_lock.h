#pragma once
// The advisory lock that orders the saves of every viewer of one net file: a save takes
// it, reads the file as it is now, merges its edits and replaces the file before letting
// it go, so that a second viewer's save reads what the first one wrote.
//
// POSIX: flock on the file itself. A replaced file is a new file under the old name, so
// after the lock is taken the name is checked to still be the file locked, and the lock
// is taken again on the new one if not; no lock file is left beside the user's file, and
// flock (unlike fcntl's locks) excludes another open of the file in the same process too
// and is not dropped when the process closes some other descriptor of the file.
// Windows: LockFileEx on "NAME.lock" beside the file (Windows cannot rename over a file
// that is held open, so the lock cannot be on the file itself), opened to be deleted when
// its last handle closes: no lock file is left behind. A viewer that finds it about to be
// deleted waits until it is gone and makes a new one, so that no two lock two files.
//
// The lock is waited for kNetLockWaitMs at the most: another program that holds it longer
// (a lock of its own on the file) must not hold the window.

#include <cstddef>
#include <cstdint>

struct NetLock {
    intptr_t handle;  // the locked descriptor or handle; -1 when nothing is held
};

enum class NetLockResult : uint8_t {
    Locked,   // held until unlockNetFile
    Missing,  // there is no file to lock (it was removed); nothing is held
    Failed,   // `reason` says why; nothing is held
    Busy,     // another program held it all the time waited; nothing is held
};

constexpr uint64_t kNetLockWaitMs = 1000;

// Waits, kNetLockWaitMs at the most, until the lock of the file at `path` is this process's.
NetLockResult lockNetFile(const char* path, NetLock* lock, char* reason, size_t capacity);

// Lets the lock go (nothing happens when none is held).
void unlockNetFile(NetLock* lock);
