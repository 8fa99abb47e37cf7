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

// Worked out here: the C library's conversions load the time zone on their first call,
// which allocates, and the program allocates nothing after start-up. (The civil date from
// a day count, as in H. Hinnant's civil_from_days.)
void recoveryTimeStamp(int64_t seconds, char* out, size_t capacity) {
    int64_t days = seconds / 86400;
    int64_t of = seconds % 86400;
    if (of < 0) {
        of += 86400;
        --days;
    }
    days += 719468;  // from 1970-01-01 to 0000-03-01
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    std::snprintf(out, capacity, "%04lld%02lld%02lld-%02lld%02lld%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(of / 3600),
                  static_cast<long long>(of / 60 % 60), static_cast<long long>(of % 60));
}

bool keepUnsavedNet() {
    if (!netHasUnsavedChanges()) return true;
    const char* fileName = nullptr;
    const size_t size = formatNetDocument(text, sizeof text, &fileName);
    bool kept = false;
    if (size == 0) {
        std::snprintf(reason, sizeof reason, "the net does not fit a net file");
    } else if (findDirectory()) {
        char stamp[32];
        recoveryTimeStamp(static_cast<int64_t>(std::time(nullptr)), stamp, sizeof stamp);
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
