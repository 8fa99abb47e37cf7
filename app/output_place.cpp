/*
 * Settles which directory output files land in by making it the process's current directory, and
 * keeps its name for messages. enterOutputPlace chooses the directory, enters it and records it
 * through setOutputPlace; afterwards a file written under a bare name lands there. placedName and
 * describeOutputPlace only build text from the recorded name and touch no file. The paths and file
 * text live in static buffers, so calls must not overlap between threads.
 */
#include "app/output_place.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"

#if defined(_WIN32)
#include <direct.h>
#define changeDirectory _chdir
#define currentDirectory _getcwd
#else
#include <unistd.h>
#define changeDirectory chdir
#define currentDirectory getcwd
#endif

namespace {

char place[4096];
char documents[4096];
char current[4096];

// The user's user-dirs.dirs, which names the XDG documents directory.
#if !defined(_WIN32)
char userDirsPath[4096];
char userDirsText[16 * 1024];

// The whole of a small text file, or null.
const char* readSmallFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    // One byte is held back for the terminator, so text past 16383 bytes is ignored. The result
    // points into the shared buffer and lasts until the next read.
    const size_t size = std::fread(userDirsText, 1, sizeof userDirsText - 1, file);
    std::fclose(file);
    userDirsText[size] = '\0';
    return userDirsText;
}

const char* userDirsFile(const char* home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const int written = config && config[0] == '/'
                            ? std::snprintf(userDirsPath, sizeof userDirsPath, "%s/user-dirs.dirs", config)
                            : std::snprintf(userDirsPath, sizeof userDirsPath, "%s/.config/user-dirs.dirs", home);
    // A path cut short by the buffer could name some other file, so it counts as no file.
    return written > 0 && static_cast<size_t>(written) < sizeof userDirsPath ? readSmallFile(userDirsPath) : nullptr;
}
#endif

// The source need not be terminated. A length equal to size is refused because the terminator
// needs a byte too.
bool copyInto(const char* text, size_t length, char* out, size_t size) {
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

}  // namespace

// The first usable entry wins; with null text or no such entry the result is home. False means the
// chosen path does not fit, and out may then hold an unterminated part of it.
bool documentsDirectory(const char* userDirs, const char* home, char* out, size_t size) {
    const char kKey[] = "XDG_DOCUMENTS_DIR=\"";
    for (const char* line = userDirs; line && *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
            const char* value = line + sizeof kKey - 1;
            // The search is bounded by the line, so a missing closing quote cannot match one on a
            // later line.
            const char* close = static_cast<const char*>(std::memchr(value, '"', length - (sizeof kKey - 1)));
            if (close) {
                const size_t valueLength = static_cast<size_t>(close - value);
                // "$HOME" alone means no documents directory of its own: the home.
                if (std::strncmp(value, "$HOME/", 6) == 0 && valueLength > 6) {
                    const size_t homeLength = std::strlen(home);
                    // Keeps the copy of home in bounds and size - homeLength from wrapping. With
                    // home "/home/u" and "$HOME/Docs", 7 + 10 - 5 = 12 characters are needed;
                    // copyInto then checks room for the terminator.
                    if (homeLength + valueLength - 5 > size) return false;
                    std::memcpy(out, home, homeLength);
                    return copyInto(value + 5, valueLength - 5, out + homeLength, size - homeLength);
                }
                if (value[0] == '/') return copyInto(value, valueLength, out, size);
            }
        }
        line = end ? end + 1 : line + length;
    }
    return copyInto(home, std::strlen(home), out, size);
}

bool enterOutputPlace(const CommandLine& line, PlaceProblem* problem) {
    const char* directory = line.outputDirectory;
    if (line.inDocuments) {
#if defined(_WIN32)
        const char* home = std::getenv("USERPROFILE");
#else
        const char* home = std::getenv("HOME");
#endif
        if (!home || home[0] == '\0') home = ".";
#if defined(_WIN32)
        std::snprintf(documents, sizeof documents, "%s\\Documents", home);
#else
        if (!documentsDirectory(userDirsFile(home), home, documents, sizeof documents)) {
            std::snprintf(documents, sizeof documents, "%s", home);
        }
#endif
        // A documents directory that is not there (yet): the home, where menus start us.
        if (changeDirectory(documents) != 0) std::snprintf(documents, sizeof documents, "%s", home);
        directory = documents;
    }
    // With neither option set, the current directory and the recorded name stay as they are.
    if (!directory) return true;
    if (changeDirectory(directory) != 0) {
        std::snprintf(problem->text, sizeof problem->text, "cannot enter the output directory %s: %s", directory,
                      std::strerror(errno));
        return false;
    }
    // Recorded only once the directory was entered, so a failure leaves the earlier name standing.
    setOutputPlace(directory);
    return true;
}

const char* outputPlace() { return place; }

void describeOutputPlace(char* out, size_t size) {
    const char* shown = place[0] != '\0' ? place : currentDirectory(current, sizeof current);
    std::snprintf(out, size, "Files go to %s.\n", shown ? shown : "the current directory");
}

void setOutputPlace(const char* directory) {
    std::snprintf(place, sizeof place, "%s", directory ? directory : "");
}

// For display: with place "out", "surface.bpt" becomes "out/surface.bpt" on POSIX. Opening that
// result after entering a relative place would look for "out" inside "out"; writers use the bare
// name.
void placedName(const char* name, char* out, size_t size) {
    if (place[0] == '\0') {
        std::snprintf(out, size, "%s", name);
        return;
    }
    const size_t length = std::strlen(place);
#if defined(_WIN32)
    const bool separated = place[length - 1] == '/' || place[length - 1] == '\\';
    const char* separator = "\\";
#else
    const bool separated = place[length - 1] == '/';
    const char* separator = "/";
#endif
    std::snprintf(out, size, "%s%s%s", place, separated ? "" : separator, name);
}
