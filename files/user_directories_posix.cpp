#include "files/user_directories.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

#include "files/directory_chain.h"
#include "files/user_dirs_file.h"

namespace {

char userDirsPath[4096];
char userDirsText[16 * 1024];

// The whole of a small text file, or null.
const char* readSmallFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    const size_t size = std::fread(userDirsText, 1, sizeof userDirsText - 1, file);
    std::fclose(file);
    userDirsText[size] = '\0';
    return userDirsText;
}

// The user's user-dirs.dirs, which names the XDG documents directory.
const char* userDirsFile(const char* home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const int written = config && config[0] == '/'
                            ? std::snprintf(userDirsPath, sizeof userDirsPath, "%s/user-dirs.dirs", config)
                            : std::snprintf(userDirsPath, sizeof userDirsPath, "%s/.config/user-dirs.dirs", home);
    return written > 0 && static_cast<size_t>(written) < sizeof userDirsPath ? readSmallFile(userDirsPath) : nullptr;
}

// For the user alone.
bool makeOneDirectory(const char* path) { return mkdir(path, 0700) == 0 || errno == EEXIST; }

}  // namespace

const char* homeDirectory() {
    const char* home = std::getenv("HOME");
    return home && home[0] != '\0' ? home : ".";
}

void documentsDirectoryOf(const char* home, char* out, size_t size) {
    if (!documentsDirectory(userDirsFile(home), home, out, size)) std::snprintf(out, size, "%s", home);
}

bool stateDirectory(const char* program, char* out, size_t size, char* reason, size_t reasonSize) {
    // The XDG base directory rules: a relative XDG_STATE_HOME is ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    int length = 0;
    if (state && state[0] == '/') {
        length = std::snprintf(out, size, "%s/%s", state, program);
    } else if (home && home[0] != '\0') {
        length = std::snprintf(out, size, "%s/.local/state/%s", home, program);
    } else {
        std::snprintf(reason, reasonSize, "neither XDG_STATE_HOME nor HOME is set");
        return false;
    }
    return finishStateDirectory(length, out, size, '/', makeOneDirectory, reason, reasonSize);
}
