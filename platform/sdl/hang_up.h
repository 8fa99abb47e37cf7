#pragma once
// SIGHUP, which a closed terminal or the end of the session sends (a logout sends SIGTERM
// first): a close request, as SDL makes one of SIGINT and SIGTERM, so that the unsaved
// work is kept on the way out. The handler only notes the signal; the frame loop takes
// the close request between two frames.

// Installs the handler (start-up). A SIGHUP that is ignored (nohup) stays ignored.
void watchForHangUp();

// True when a SIGHUP came since the last takeHangUp.
bool hangUpPending();

// Takes the pending SIGHUP: true once for each time one came.
bool takeHangUp();
