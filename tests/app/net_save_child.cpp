// One viewer of a concurrent save: `net_save_child FILE PATCH VALUE` opens every patch of
// FILE, waits until its stdin closes (so that two of them save at the same moment), moves
// point 5 of patch PATCH (1-based) to x = VALUE, and saves. Exit status 0 when saved.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/net_document.h"
#include "scene/model.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    static NetProblem problem;
    if (!openNetDocument(argv[1], 0, &problem)) {
        std::fprintf(stderr, "%s\n", problem.text);
        return 2;
    }
    char byte;
    while (read(0, &byte, 1) > 0) {
    }
    const int patch = std::atoi(argv[2]) - 1;
    model.points[model.patchPoints[patch][5]].x = static_cast<float>(std::atof(argv[3]));
    OutputReport report{};
    if (!saveNetDocument(&report)) {
        std::fprintf(stderr, "%s: %s\n", report.file, report.reason);
        return 1;
    }
    return 0;
}
