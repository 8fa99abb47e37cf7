#pragma once
// Keeping unsaved work when the program quits: the net, as S would save it, goes into a
// new file in the user's state directory, and stderr says where, with the command that
// reopens it. The directory:
//   $XDG_STATE_HOME/bezier, when XDG_STATE_HOME is an absolute path; else
//   $HOME/.local/state/bezier (both made, for the user alone, when missing);
//   on Windows %LOCALAPPDATA%\bezier.
// The file is recovery-YYYYMMDD-HHMMSS.bpt (in UTC), or with -2, -3, ... before the
// .bpt when that name is taken. It is created only where no file of its name is, so no
// earlier recovery file is ever replaced, and it is readable by the user alone.

#include <cstddef>
#include <cstdint>

// When the net has unsaved changes, keeps it as above (the quit). True when there was
// nothing to keep or it was kept; false, said on stderr too, when it could not be kept.
// A net that Esc kept and that is unchanged since is not kept again.
bool keepUnsavedNet();

// The same at Esc, before the window goes: a failure is not said (the window stays and
// says why, recoveryProblem).
bool keepUnsavedNetAtEsc();

// Why the last keepUnsavedNet failed: "in DIRECTORY: REASON".
const char* recoveryProblem();

// What the last keep said on stderr, without the program's name ("the unsaved net is kept
// in ..."); empty when there was nothing to keep. For a program with no stderr to show.
const char* recoveryReport();

// A time in seconds since 1970 as the name gives it: "YYYYMMDD-HHMMSS" in UTC.
void recoveryTimeStamp(int64_t seconds, char* out, size_t capacity);

// The path of the recovery file last kept (empty before any), for tests.
const char* lastRecoveryFile();
