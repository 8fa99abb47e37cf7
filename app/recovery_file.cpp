#include "app/recovery_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/net_document.h"
#include "files/file_store.h"
#include "scene/net_file.h"

#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

constexpr int32_t kMostNamesTried = 1000;

char directory[4096];
char path[4096 + 64];
// A quoted path is at most four characters for each of the path's (a quote becomes '\'')
// and its two quotes; the command adds the program's name and a --patch option.
char quoted[4 * sizeof path + 3];
char command[sizeof quoted + 64];
char reason[200];
char text[kMaxNetFileText];

// Makes the directory and every missing one above it, for the user alone.
bool makeDirectories(char* at) {
    for (char* c = at + 1;; ++c) {
        if (*c != kSeparator && *c != '\0') continue;
        const char kept = *c;
        *c = '\0';
#if defined(_WIN32)
        const bool made = _mkdir(at) == 0 || errno == EEXIST || (c == at + 2 && at[1] == ':');
#else
        const bool made = mkdir(at, 0700) == 0 || errno == EEXIST;
#endif
        *c = kept;
        if (!made) return false;
        if (kept == '\0') return true;
    }
}

bool findDirectory() {
#if defined(_WIN32)
    const char* base = std::getenv("LOCALAPPDATA");
    if (!base || base[0] == '\0') {
        std::snprintf(reason, sizeof reason, "LOCALAPPDATA is not set");
        return false;
    }
    const int length = std::snprintf(directory, sizeof directory, "%s\\bezier", base);
#else
    // The XDG base directory rules: a relative XDG_STATE_HOME is ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    int length = 0;
    if (state && state[0] == '/') {
        length = std::snprintf(directory, sizeof directory, "%s/bezier", state);
    } else if (home && home[0] != '\0') {
        length = std::snprintf(directory, sizeof directory, "%s/.local/state/bezier", home);
    } else {
        std::snprintf(reason, sizeof reason, "neither XDG_STATE_HOME nor HOME is set");
        return false;
    }
#endif
    if (length < 0 || static_cast<size_t>(length) >= sizeof directory) {
        std::snprintf(reason, sizeof reason, "%s", std::strerror(ENAMETOOLONG));
        return false;
    }
    if (!makeDirectories(directory)) {
        std::snprintf(reason, sizeof reason, "%s", std::strerror(errno));
        return false;
    }
    return true;
}

// The path quoted for the user's shell: single quotes on POSIX (a quote inside as '\''),
// double quotes on Windows, whose file names hold none.
void quotePath(const char* text, char* out, size_t capacity) {
    size_t at = 0;
    const auto put = [&](char c) {
        if (at + 1 < capacity) out[at++] = c;
    };
#if defined(_WIN32)
    put('"');
    for (const char* c = text; *c; ++c) put(*c);
    put('"');
#else
    put('\'');
    for (const char* c = text; *c; ++c) {
        if (*c == '\'') {
            for (const char* e = "'\\''"; *e; ++e) put(*e);
        } else {
            put(*c);
        }
    }
    put('\'');
#endif
    out[at] = '\0';
}

}  // namespace

bool keepUnsavedNet() {
    if (!netHasUnsavedChanges()) return true;
    const char* fileName = nullptr;
    const size_t size = formatNetDocument(text, sizeof text, &fileName);
    bool kept = false;
    if (size == 0) {
        std::snprintf(reason, sizeof reason, "the net does not fit a net file");
    } else if (findDirectory()) {
        const std::time_t now = std::time(nullptr);
        const std::tm* local = std::localtime(&now);
        char stamp[32] = "00000000-000000";
        if (local) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
        FileFailure failure{};
        bool exists = true;
        for (int32_t n = 1; n <= kMostNamesTried && exists && !kept; ++n) {
            if (n == 1) {
                std::snprintf(path, sizeof path, "%s%crecovery-%s.bpt", directory, kSeparator, stamp);
            } else {
                std::snprintf(path, sizeof path, "%s%crecovery-%s-%d.bpt", directory, kSeparator, stamp, n);
            }
            kept = createNewFile(path, text, size, &exists, &failure);
        }
        if (!kept) std::snprintf(reason, sizeof reason, "%s", failure.reason);
    }
    if (!kept) {
        path[0] = '\0';
        std::fprintf(stderr, "bezier: could not keep the unsaved net in %s: %s; its changes are lost\n",
                     directory[0] ? directory : "the state directory", reason);
        std::fflush(stderr);
        return false;
    }
    quotePath(path, quoted, sizeof quoted);
    const int32_t patch = openedPatchNumber();
    char patchOption[32] = "";
    if (patch > 0) std::snprintf(patchOption, sizeof patchOption, " --patch %d", patch);
    std::snprintf(command, sizeof command, "bezier %s%s", quoted, patchOption);
    std::fprintf(stderr, "bezier: the unsaved net is kept in %s; to reopen it: %s\n", path, command);
    std::fflush(stderr);
    return true;
}

const char* lastRecoveryFile() { return path; }
