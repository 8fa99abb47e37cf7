#include "app/title_report.h"

#include <cstdio>
#include <cstring>

#include "app/coordinate_entry.h"
#include "app/frame_pipeline.h"
#include "app/net_document.h"
#include "app/report_text.h"
#include "app/surface_mode_title.h"
#include "scene/control_net.h"
#include "scene/point_drag.h"
#include "app/seams_title.h"

namespace {

// What the title says of the net, its seams and the surface-quality mode shown: the net's
// file, the seams (app/seams_title.h), the mode with its scale as the last frame drew it
// ("mean curvature, +-0.25 per unit").
constexpr size_t kNetTitleSize = kReportTextSize + 4 + kSurfaceModeTitleSize;

struct TitleReport {
    const TitleWindow* window;
    bool shown;     // the title tells of a report until `ends`
    uint32_t ends;
    char net[kNetTitleSize];  // what the title says of the net (netTitleNow)
};

TitleReport title;

// The axis a held point's drag is locked to, as the title says it.
const char* axisLockText() {
    if (interaction.selected == kNoSelection) return "";
    switch (interaction.axisLock) {
        case kAxisX: return "x axis locked";
        case kAxisY: return "y axis locked";
        case kAxisZ: return "z axis locked";
        default: return "";
    }
}

// The net's file (netTitleText), then what the title says of the seams and of a surface
// mode, then of the edit under way: the typed entry, or the axis a held point is locked to.
char netNow[kNetTitleSize];
const char* composeNetTitle() {
    std::snprintf(netNow, sizeof netNow, "%s", netTitleText());
    appendSeamsTitle(netNow, sizeof netNow);
    if (isSurfaceQualityMode(interaction.mode)) {
        char mode[kSurfaceModeTitleSize];
        surfaceModeTitle(surfaceModeSettingsOf(interaction), lastSurfaceModeReport().scaleExponent, mode);
        const size_t used = std::strlen(netNow);
        std::snprintf(netNow + used, sizeof netNow - used, "%s%s", used != 0 ? " - " : "", mode);
    }
    const char* typed = coordinateEntryText();
    const char* editing = typed[0] != '\0' ? typed : axisLockText();
    if (editing[0] != '\0') {
        const size_t length = std::strlen(netNow);
        std::snprintf(netNow + length, sizeof netNow - length, "%s%s", length > 0 ? " - " : "", editing);
    }
    return netNow;
}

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
    // A report gives way to the entry being typed, which the title must show as it goes.
    if (title.shown && coordinateEntryText()[0] == '\0') {
        if (!reportOver(title.window->milliseconds())) return;
        title.shown = false;
    } else if (std::strcmp(title.net, composeNetTitle()) == 0) {
        return;
    }
    title.window->showNet();
}

const char* netTitleShown() {
    std::snprintf(title.net, sizeof title.net, "%s", composeNetTitle());
    return title.net;
}

bool titleReportLeft(int32_t* milliseconds) {
    if (!title.shown || !title.window) return false;
    const int32_t left = static_cast<int32_t>(title.ends - title.window->milliseconds());
    *milliseconds = left < 1 ? 1 : left;
    return true;
}

void resetTitleReport() { title = TitleReport{}; }

const char* netTitleNow() { return composeNetTitle(); }
