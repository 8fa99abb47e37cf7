#include "files/paths.h"

#include <cerrno>
#include <cstdlib>

#include <direct.h>

bool fullPathOf(const char* path, char* full, size_t capacity) {
    errno = 0;
    if (_fullpath(full, path, capacity) != nullptr) return true;
    // _fullpath does not always say why; a full path longer than it can give is the reason.
    if (errno == 0) errno = ENAMETOOLONG;
    return false;
}

bool enterDirectory(const char* directory) { return _chdir(directory) == 0; }

const char* currentDirectory(char* out, size_t size) { return _getcwd(out, static_cast<int>(size)); }

char pathSeparator() { return '\\'; }

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

void quoteForShell(const char* text, char* out, size_t capacity) {
    size_t at = 0;
    const auto put = [&](char c) {
        if (at + 1 < capacity) out[at++] = c;
    };
    put('"');
    for (const char* c = text; *c; ++c) put(*c);
    put('"');
    out[at] = '\0';
}
