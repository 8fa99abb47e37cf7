#pragma once
// The window programs' title: what became of a file the user had written (Tab, S, P, G),
// or why a request was refused, said on stderr and for a few seconds in the title; after
// that, and whenever the net's state changes, the title says the net again. The shell
// sets the title its platform's way; when, and with what, is decided here.

#include <cstdint>

#include "app/output_report.h"

// How long the title tells of a written file.
constexpr uint32_t kReportShownMs = 4000;

struct TitleWindow {
    // Puts the program's title and `text` into the window's title; `failed`: starts it
    // with "!" and asks for the user's attention, as the title alone may be out of sight.
    void (*showReport)(const char* text, bool failed);
    // Puts the title for the net as it is now (netTitleShown) into the window's title.
    void (*showNet)();
    // Milliseconds on a clock of the shell's, wrapping around.
    uint32_t (*milliseconds)();
};

// The window the reports go to, from start-up on.
void useTitleWindow(const TitleWindow* window);

// Shell::reportOutput and Shell::reportNotice of a window program.
void reportOutputInTitle(const OutputReport& report);
void reportNoticeInTitle(const char* text);

// Between frames: the net's title again once a report's time is up, or when the net's
// state changed since the title last said it.
void followTitle();

// What the title says of the net now: its file (netTitleText), the seams while shown or
// kept (app/seams_title.h), in a surface-quality mode the mode and its scale as the last
// frame drew it (app/surface_mode_title.h), and the edit under way (the typed entry, or
// "x axis locked").
const char* netTitleNow();
// The same, kept as the title's.
const char* netTitleShown();

// While a report is in the title: true, with the milliseconds it has left (at least 1).
bool titleReportLeft(int32_t* milliseconds);

// No report shown, no net title said (start-up, tests).
void resetTitleReport();
