#include "app/recovery_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/net_document.h"
#include "files/clock.h"
#include "files/file_store.h"
#include "files/paths.h"
#include "files/user_directories.h"
#include "scene/model.h"
#include "scene/net_file.h"

namespace {

constexpr int32_t kMostNamesTried = 1000;

char directory[4096];
char problem[4096 + 256];  // why the last keep failed: "in DIRECTORY: REASON"

bool keptAtEsc;            // Esc kept the net as modelVersion keptVersion is, in `path`
uint32_t keptVersion;
char path[4096 + 64];
// A quoted path is at most four characters for each of the path's (a quote becomes '\'')
// and its two quotes; the command adds the program's name and a --patch option.
char quoted[4 * sizeof path + 3];
char command[sizeof quoted + 64];
// What the last keep at a quit said, without "bezier: ".
char said[sizeof path + sizeof command + sizeof problem + 64];
char reason[200];
char text[kMaxNetFileText];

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

namespace {

bool keep(bool quitting) {
    said[0] = '\0';
    if (!netHasUnsavedChanges()) return true;
    const char* fileName = nullptr;
    const size_t size = formatNetDocument(text, sizeof text, &fileName);
    bool kept = false;
    if (size == 0) {
        std::snprintf(reason, sizeof reason, "the net does not fit a net file");
    } else if (stateDirectory("bezier", directory, sizeof directory, reason, sizeof reason)) {
        char stamp[32];
        recoveryTimeStamp(secondsSince1970(), stamp, sizeof stamp);
        FileFailure failure{};
        bool exists = true;
        for (int32_t n = 1; n <= kMostNamesTried && exists && !kept; ++n) {
            if (n == 1) {
                std::snprintf(path, sizeof path, "%s%crecovery-%s.bpt", directory, pathSeparator(), stamp);
            } else {
                std::snprintf(path, sizeof path, "%s%crecovery-%s-%d.bpt", directory, pathSeparator(), stamp, n);
            }
            kept = createNewFile(path, text, size, &exists, &failure);
        }
        if (!kept) std::snprintf(reason, sizeof reason, "%s", failure.reason);
    }
    if (!kept) {
        path[0] = '\0';
        std::snprintf(problem, sizeof problem, "in %s: %s", directory[0] ? directory : "the state directory", reason);
        if (quitting) {
            std::snprintf(said, sizeof said, "could not keep the unsaved net %s; its changes are lost", problem);
            std::fprintf(stderr, "bezier: %s\n", said);
            std::fflush(stderr);
        }
        return false;
    }
    quoteForShell(path, quoted, sizeof quoted);
    const int32_t patch = openedPatchNumber();
    char patchOption[32] = "";
    if (patch > 0) std::snprintf(patchOption, sizeof patchOption, " --patch %d", patch);
    std::snprintf(command, sizeof command, "bezier %s%s", quoted, patchOption);
    std::snprintf(said, sizeof said, "the unsaved net is kept in %s; to reopen it: %s", path, command);
    std::fprintf(stderr, "bezier: %s\n", said);
    std::fflush(stderr);
    return true;
}

}  // namespace

bool keepUnsavedNet() {
    if (keptAtEsc && keptVersion == modelVersion && netHasUnsavedChanges()) return true;  // unchanged since
    keptAtEsc = false;
    return keep(true);
}

bool keepUnsavedNetAtEsc() {
    keptAtEsc = keep(false) && netHasUnsavedChanges();
    keptVersion = modelVersion;
    return keptAtEsc || !netHasUnsavedChanges();
}

const char* lastRecoveryFile() { return path; }

const char* recoveryProblem() { return problem; }

const char* recoveryReport() { return said; }
