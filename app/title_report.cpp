#include "app/title_report.h"

#include <cstdio>
#include <cstring>

#include "app/frame_pipeline.h"
#include "app/net_document.h"
#include "app/report_text.h"
#include "app/surface_mode_title.h"

namespace {

// What the title says of the net, and of the surface-quality mode shown with its scale as
// the last frame drew it: "surface.bpt - mean curvature, +-0.25 per unit".
char netText[kReportTextSize + 4 + kSurfaceModeTitleSize];

struct TitleReport {
    const TitleWindow* window;
    bool shown;     // the title tells of a report until `ends`
    uint32_t ends;
    char net[sizeof netText];  // what the title says of the net and the mode (netAndModeText)
};

TitleReport title;

bool reportOver(uint32_t now) { return static_cast<int32_t>(now - title.ends) >= 0; }

const char* netAndModeText() {
    const char* net = netTitleText();
    if (!isSurfaceQualityMode(interaction.mode)) return net;
    char mode[kSurfaceModeTitleSize];
    surfaceModeTitle(surfaceModeSettingsOf(interaction), lastSurfaceModeReport().scaleExponent, mode);
    std::snprintf(netText, sizeof netText, "%s%s%s", net, net[0] != '\0' ? " - " : "", mode);
    return netText;
}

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
    } else if (std::strcmp(title.net, netAndModeText()) == 0) {
        return;
    }
    title.window->showNet();
}

const char* netTitleShown() {
    std::snprintf(title.net, sizeof title.net, "%s", netAndModeText());
    return title.net;
}

bool titleReportLeft(int32_t* milliseconds) {
    if (!title.shown || !title.window) return false;
    const int32_t left = static_cast<int32_t>(title.ends - title.window->milliseconds());
    *milliseconds = left < 1 ? 1 : left;
    return true;
}

void resetTitleReport() { title = TitleReport{}; }
