#include "app/net_document.h"

#include <cstdio>

bool openNetDocument(const char* path, int32_t, NetProblem* problem) {
    std::snprintf(problem->text, sizeof problem->text, "%s: net files cannot be read yet", path);
    return false;
}

bool saveNetDocument(OutputReport* report) {
    *report = OutputReport{};
    std::snprintf(report->file, sizeof report->file, "%s", kDefaultNetFileName);
    std::snprintf(report->reason, sizeof report->reason, "saving is not built yet");
    return false;
}

void resetNetDocument() {}
