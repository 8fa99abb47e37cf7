#include "files/directory_chain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool makeDirectoryChain(char* path, char separator, MakeOneDirectory makeOne) {
    for (char* c = path + 1;; ++c) {
        if (*c != separator && *c != '\0') continue;
        const char kept = *c;
        *c = '\0';
        const bool made = makeOne(path);
        *c = kept;
        if (!made) return false;
        if (kept == '\0') return true;
    }
}

bool finishStateDirectory(int length, char* out, size_t size, char separator, MakeOneDirectory makeOne,
                          char* reason, size_t reasonSize) {
    if (length < 0 || static_cast<size_t>(length) >= size) {
        std::snprintf(reason, reasonSize, "%s", std::strerror(ENAMETOOLONG));
        return false;
    }
    if (!makeDirectoryChain(out, separator, makeOne)) {
        std::snprintf(reason, reasonSize, "%s", std::strerror(errno));
        return false;
    }
    return true;
}
