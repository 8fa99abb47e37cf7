#pragma once
// Replacing a file whole: each platform supplies one definition (POSIX's beside this
// header, the others in platform/win32 and platform/web). Every file the programs write
// goes through here.

#include <cstddef>
#include <cstdint>

// Why a replacement failed, in the system's words ("No space left on device").
struct FileFailure {
    char reason[160];
};

// Replaces the file at `path` with `size` bytes, or leaves it as it was: the bytes go to
// a new temporary file in the same directory, and only when all of them are written is
// it renamed over `path` in one step. On failure the temporary file is removed and the
// reason is stored in `failure` (which may be null). Returns whether `path` now holds
// the bytes.
bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure);

// Creates the file at `path` with `size` bytes where no file of that name is, never
// replacing one: the bytes are written and flushed under a temporary name beside it,
// which is then linked to `path` in one step (on POSIX; moved without replacing on
// Windows). So the file appears whole or not at all. False, with the reason, when `path`
// exists (`*exists` is then true) or the file cannot be written.
bool createNewFile(const char* path, const void* bytes, size_t size, bool* exists, FileFailure* failure);
