#pragma once
// The file service behind the export: each platform supplies one definition.

#include <cstdint>

// Replaces the file `name` in the current directory with `size` bytes, or leaves it as it
// was: the bytes go to a new temporary file in the same directory, and only when all of
// them are written is it renamed over `name` in one step. On failure the temporary file
// is removed. Returns whether the file now holds the bytes.
bool replaceFileContents(const char* name, const uint8_t* bytes, uint32_t size);
