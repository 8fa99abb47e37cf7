#pragma once
// Replacing a file whole: each platform supplies one definition beside this header
// (file_store_posix.cpp, file_store_win32.cpp, file_store_web.cpp). Every file the
// programs write goes through here.
//
// What every platform does alike:
// - The bytes go to a temporary file beside the target (named as temporary_names.h
//   says), are flushed to the disk, and only then is the temporary file renamed over
//   the target in one step. On failure the temporary file is removed and the target is
//   as it was; an interruption (SIGINT, SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break or closing
//   the console on Windows) removes it too.
// - Only a regular file (or nothing, or a symbolic link, which is replaced rather than
//   written through) is replaced: a directory, FIFO or device in the target's place is
//   refused at once, and so is a file the user may not write.
// - The new file keeps the permission bits of the one it replaces, and its owner and
//   group where the process may set them (when the group cannot be kept, the group's
//   permissions become those of others, so that no one gains access); a new file gets
//   0666 less the umask.
// - Temporary files of this form older than a day, left by a process that was killed
//   outright, are removed from the directory after a successful replacement.

#include <cstddef>
#include <cstdint>

// Why a replacement failed, in the system's words ("No space left on device").
struct FileFailure {
    char reason[160];
    int32_t failedFile;     // replaceFiles: the index of the file that failed
    int32_t filesReplaced;  // replaceFiles: how many of the files (from the first) hold
                            // their new bytes although a later one failed
};

// Replaces the file at `path` with `size` bytes, or leaves it as it was. On failure the
// reason is stored in `failure` (which may be null). Returns whether `path` now holds
// the bytes.
bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure);

struct FileContents {
    const char* path;
    const void* bytes;
    size_t size;
};

inline constexpr int32_t kMaxFilesReplacedTogether = 2;

// Replaces up to kMaxFilesReplacedTogether files that belong together (a shot's raw
// frame and picture): every one is written and flushed before the first is renamed into
// place, so a full disk or a refused target leaves all of them as they were. Only a
// rename failing after an earlier one succeeded (which a directory that is writable and
// has room does not do) leaves the first `filesReplaced` new and the rest old.
bool replaceFiles(const FileContents* files, int32_t count, FileFailure* failure);

// Creates the file at `path` with `size` bytes where no file of that name is, never
// replacing one: the bytes are written and flushed under a temporary name beside it,
// which is then linked to `path` in one step (on POSIX; moved without replacing on
// Windows). So the file appears whole or not at all. False, with the reason, when `path`
// exists (`*exists` is then true) or the file cannot be written.
bool createNewFile(const char* path, const void* bytes, size_t size, bool* exists, FileFailure* failure);
