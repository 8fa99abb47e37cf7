#pragma once
// How the file store names its temporary files, so that anyone listing the directory sees
// what they are: a dot, the target's name, ".tmp-" and six random letters or digits, as
// ".surface.3ds.tmp-a8Xk2Q", beside the target. The same on every platform.

#include <cstddef>
#include <string_view>

// The marker between the target's name and the random part.
inline constexpr char kTemporaryMarker[] = ".tmp-";
inline constexpr size_t kTemporaryRandomLength = 6;

// The longest file name the file systems take (a target's name is cut so that its
// temporary name stays within it).
inline constexpr size_t kMaxFileNameLength = 255;

// Where the directory part of `path` ends: the index after its last '/' (or '\\' on
// Windows), 0 when it has none.
size_t fileNameStart(std::string_view path, bool windowsSeparators);

// Writes the temporary name for `path` into `temporary` (with the directory part of
// `path`, and "XXXXXX" for the random part), cutting a long target name so the name
// fits kMaxFileNameLength. Returns false when it does not fit `size` or the path has no
// file name.
bool temporaryPathFor(const char* path, bool windowsSeparators, char* temporary, size_t size);

// Whether a directory entry's name has the form of this program's temporary files.
bool isTemporaryName(std::string_view name);
