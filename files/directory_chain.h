#pragma once
// Making a directory with every missing one above it, for the per-system user
// directories: the system's own call makes each one.

#include <cstddef>

// Whether the one directory `path` is there now (made, or there before).
using MakeOneDirectory = bool (*)(const char* path);

// Makes the directory `path` (its parts cut at `separator`) and every missing one above
// it. False, with errno saying why, when one cannot be made.
bool makeDirectoryChain(char* path, char separator, MakeOneDirectory makeOne);

// The end of stateDirectory, once `length` characters of its path were written into
// `out`: the path must fit, and its directories are made. False, with the reason.
bool finishStateDirectory(int length, char* out, size_t size, char separator, MakeOneDirectory makeOne,
                          char* reason, size_t reasonSize);
