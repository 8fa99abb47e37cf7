#pragma once
// Paths as the system has them: the full form of one, the current directory, the
// separator, and quoting one for the user's shell. One definition per platform beside
// this header: paths_posix.cpp (also the web page's and node's) and paths_win32.cpp.

#include <cstddef>

// The absolute form of a path that names an existing file. Links are resolved, so a
// save through a link replaces the file it points to and keeps the link. False, with
// errno saying why, when there is none or it does not fit `capacity`.
bool fullPathOf(const char* path, char* full, size_t capacity);

// Makes `directory` the current directory. False, with errno saying why, when it cannot.
bool enterDirectory(const char* directory);

// The current directory in full, in `out`; null when it cannot be told or does not fit.
const char* currentDirectory(char* out, size_t size);

// What the system puts between a directory and a name: '/', or '\\' on Windows.
char pathSeparator();

// Whether `c` separates a directory from a name: '/', and on Windows '\\' too.
bool isPathSeparator(char c);

// `text` quoted for the user's shell, to paste as one word: in single quotes on POSIX
// (a quote inside as '\''), in double quotes on Windows, whose file names hold none.
void quoteForShell(const char* text, char* out, size_t capacity);
