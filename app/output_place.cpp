#include "app/output_place.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "files/paths.h"
#include "files/user_directories.h"

namespace {

char place[4096];
char documents[4096];
char current[4096];

}  // namespace

bool enterOutputPlace(const CommandLine& line, PlaceProblem* problem) {
    const char* directory = line.outputDirectory;
    if (line.inDocuments) {
        const char* home = homeDirectory();
        documentsDirectoryOf(home, documents, sizeof documents);
        // A documents directory that is not there (yet): the home, where menus start us.
        if (!enterDirectory(documents)) std::snprintf(documents, sizeof documents, "%s", home);
        directory = documents;
    }
    if (!directory) return true;
    if (!enterDirectory(directory)) {
        std::snprintf(problem->text, sizeof problem->text, "cannot enter the output directory %s: %s", directory,
                      std::strerror(errno));
        return false;
    }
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

void placedName(const char* name, char* out, size_t size) {
    if (place[0] == '\0') {
        std::snprintf(out, size, "%s", name);
        return;
    }
    const size_t length = std::strlen(place);
    const bool separated = isPathSeparator(place[length - 1]);
    const char separator[] = {pathSeparator(), '\0'};
    std::snprintf(out, size, "%s%s%s", place, separated ? "" : separator, name);
}
