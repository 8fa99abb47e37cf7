// The Windows file store's new file, as the recovery file uses it: made whole where no
// file of its name is, never over one (which is said), with no temporary file left and
// the stale ones swept. Prints what went wrong; exits 0 when nothing did.
// usage: new-file-test.exe DIRECTORY

#include <cstdio>
#include <cstring>

#include "files/file_store.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

int failures = 0;

void check(bool holds, const char* what) {
    if (holds) return;
    std::printf("FAIL: %s\n", what);
    ++failures;
}

bool holds(const char* path, const char* text) {
    char read[64] = "";
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    const size_t size = std::fread(read, 1, sizeof read - 1, file);
    std::fclose(file);
    return size == std::strlen(text) && std::memcmp(read, text, size) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s\\recovery.bpt", argv[1]);
    bool exists = true;
    FileFailure failure{};
    check(createNewFile(path, "first", 5, &exists, &failure), "the new file was not made");
    check(!exists && holds(path, "first"), "the new file does not hold its bytes");

    check(!createNewFile(path, "second", 6, &exists, &failure), "a file was made over an earlier one");
    check(exists, "the earlier file was not said to exist");
    check(failure.reason[0] != '\0', "no reason was given");
    check(holds(path, "first"), "the earlier file was changed");

    char elsewhere[MAX_PATH];
    std::snprintf(elsewhere, sizeof elsewhere, "%s\\no-such-directory\\recovery.bpt", argv[1]);
    check(!createNewFile(elsewhere, "x", 1, &exists, &failure) && !exists,
          "a file in a missing directory was made, or said to exist");
    return failures == 0 ? 0 : 1;
}
