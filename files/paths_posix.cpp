#include "files/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

bool fullPathOf(const char* path, char* full, size_t capacity) {
    static char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr) return false;
    if (std::strlen(resolved) >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(full, resolved);
    return true;
}

bool enterDirectory(const char* directory) { return chdir(directory) == 0; }

const char* currentDirectory(char* out, size_t size) { return getcwd(out, size); }

char pathSeparator() { return '/'; }

bool isPathSeparator(char c) { return c == '/'; }

void quoteForShell(const char* text, char* out, size_t capacity) {
    size_t at = 0;
    const auto put = [&](char c) {
        if (at + 1 < capacity) out[at++] = c;
    };
    put('\'');
    for (const char* c = text; *c; ++c) {
        if (*c == '\'') {
            for (const char* e = "'\\''"; *e; ++e) put(*e);
        } else {
            put(*c);
        }
    }
    put('\'');
    out[at] = '\0';
}
