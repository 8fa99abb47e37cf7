#pragma once
// Bytes to the standard output exactly as given. A Windows C library would otherwise
// turn every "\n" into "\r\n", and a report read by a program or compared between builds
// must be the same bytes everywhere.

#include <cstddef>

// Writes `size` bytes and flushes them; false when they could not all be written.
bool writeStandardOutput(const void* bytes, size_t size);
