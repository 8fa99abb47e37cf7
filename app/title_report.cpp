#include "app/title_report.h"

#include <cstdio>
#include <cstring>

#include "app/net_document.h"
#include "app/report_text.h"

namespace {

struct TitleReport {
    const TitleWindow* window;
    bool shown;     // the title tells of a report until `ends`
    uint32_t ends;
    char net[kReportTextSize];  // what the title says of the net (netTitleText)
};

TitleReport title;

bool reportOver(uint32_t now) { return static_cast<int32_t>(now - title.ends) >= 0; }

// A line on stderr has been written; the title tells the same for a few seconds.
void showReport(const char* text, bool failed) {
    if (!title.window) return;
    title.window->showReport(text, failed);
    title.shown = true;
    title.ends = title.window->milliseconds() + kReportShownMs;
}

}  // namespace

void useTitleWindow(const TitleWindow* window) { title.window = window; }

void reportOutputInTitle(const OutputReport& report) {
    char outcome[kReportTextSize];
    describeOutput(report, outcome);  // says it on stderr
    showReport(outcome, !report.written);
}

void reportNoticeInTitle(const char* text) {
    describeNotice(text);
    showReport(text, false);
}

void followTitle() {
    if (!title.window) return;
    if (title.shown) {
        if (!reportOver(title.window->milliseconds())) return;
        title.shown = false;
    } else if (std::strcmp(title.net, netTitleText()) == 0) {
        return;
    }
    title.window->showNet();
}

const char* netTitleShown() {
    std::snprintf(title.net, sizeof title.net, "%s", netTitleText());
    return title.net;
}

bool titleReportLeft(int32_t* milliseconds) {
    if (!title.shown || !title.window) return false;
    const int32_t left = static_cast<int32_t>(title.ends - title.window->milliseconds());
    *milliseconds = left < 1 ? 1 : left;
    return true;
}

void resetTitleReport() { title = TitleReport{}; }
