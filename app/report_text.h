#pragma once
// What the window programs say of a file the user had written: the same words on stderr
// and in the window title.

#include <cstddef>
#include <cstdio>

#include "app/net_document.h"
#include "app/output_report.h"

// Room for the longest: "could not write FILE: REASON; the previous file is unchanged".
constexpr size_t kReportTextSize = 64 + sizeof(OutputReport::file) + sizeof(OutputReport::reason);

inline void describeOutput(const OutputReport& report, char (&text)[kReportTextSize]) {
    if (report.written) {
        std::snprintf(text, sizeof text, "wrote %s", report.file);
    } else if (report.lockedOut) {
        // Nothing was tried, so there is no failure to name: the file is as it was.
        std::snprintf(text, sizeof text, "%s is locked by another program; nothing written", report.file);
    } else if (report.confirmAsked) {
        std::snprintf(text, sizeof text, "did not write %s: %s; %s", report.file, report.reason,
                      kSecondSaveOverwrites);
    } else {
        std::snprintf(text, sizeof text, "could not write %s: %s; the previous file is unchanged", report.file,
                      report.reason);
    }
    std::fprintf(stderr, "bezier: %s\n", text);
    std::fflush(stderr);
}

// A refusal, on stderr as an output's report is.
inline void describeNotice(const char* text) {
    std::fprintf(stderr, "bezier: %s\n", text);
    std::fflush(stderr);
}
