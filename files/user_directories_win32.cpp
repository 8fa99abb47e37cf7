#include "files/user_directories.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <direct.h>

#include "files/directory_chain.h"

namespace {

// A drive ("C:") is there already.
bool makeOneDirectory(const char* path) {
    return _mkdir(path) == 0 || errno == EEXIST || (path[0] != '\0' && path[1] == ':' && path[2] == '\0');
}

}  // namespace

const char* homeDirectory() {
    const char* home = std::getenv("USERPROFILE");
    return home && home[0] != '\0' ? home : ".";
}

void documentsDirectoryOf(const char* home, char* out, size_t size) {
    std::snprintf(out, size, "%s\\Documents", home);
}

bool stateDirectory(const char* program, char* out, size_t size, char* reason, size_t reasonSize) {
    const char* base = std::getenv("LOCALAPPDATA");
    if (!base || base[0] == '\0') {
        std::snprintf(reason, reasonSize, "LOCALAPPDATA is not set");
        return false;
    }
    const int length = std::snprintf(out, size, "%s\\%s", base, program);
    return finishStateDirectory(length, out, size, '\\', makeOneDirectory, reason, reasonSize);
}
