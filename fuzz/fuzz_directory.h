#pragma once
// A scratch directory of the fuzz run's own, current while one input runs, for the files
// the targets write (exports, shots, scripts). libFuzzer reads its corpus by the paths it
// was given, so the directory it started in is current again between inputs. Kept in
// memory (/dev/shm) where there is one, so that flushing each file to the disk costs
// nothing; removed with its files at exit.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

inline char fuzzDirectoryPath[256];
inline int startingDirectory = -1;

// Removes every file in the current directory but `keep` (which may be null).
inline void removeFilesExcept(const char* keep) {
    DIR* directory = opendir(".");
    if (directory == nullptr) return;
    while (const dirent* entry = readdir(directory)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        if (keep != nullptr && strcmp(entry->d_name, keep) == 0) continue;
        unlink(entry->d_name);
    }
    closedir(directory);
}

inline void removeFuzzDirectory() {
    if (chdir(fuzzDirectoryPath) != 0) return;
    removeFilesExcept(nullptr);
    if (chdir("/") == 0) rmdir(fuzzDirectoryPath);
}

inline void enterFuzzDirectory() {
    if (fuzzDirectoryPath[0] == '\0') {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        snprintf(fuzzDirectoryPath, sizeof fuzzDirectoryPath, "%s/bezier-fuzz-XXXXXX", base);
        startingDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (startingDirectory < 0 || mkdtemp(fuzzDirectoryPath) == nullptr) __builtin_trap();
        atexit(removeFuzzDirectory);
    }
    if (chdir(fuzzDirectoryPath) != 0) __builtin_trap();
}

inline void leaveFuzzDirectory() {
    if (fchdir(startingDirectory) != 0) __builtin_trap();
}
