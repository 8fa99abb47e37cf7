#pragma once
// The page's files: a net or model file the user hands the page (the Open button, a drop,
// an address's ?net=, or the work kept in the browser's storage at start-up) is written
// into the module's in-memory file system by the page's script, then opened here as the
// desktop program opens its file. The current net and its undo steps go back to the
// page's storage whenever they change, so that a reload or a crash loses nothing.

// Opens the file at `path` (in the module's file system) in place of the current net; a
// drag in progress ends without a drop. On failure the page shows "FILE:LINE: what is
// wrong" and nothing changes. `quiet`: no report on success (the kept work at start-up).
bool openPageFile(const char* path, bool quiet);

// Brings back the work kept in the browser's storage, if any (start-up): opens the file
// it started from (or keeps the built-in net), puts the kept model on it (its points, and
// the patches of its splits) and takes back the undo steps kept with it. Kept work that is
// damaged or does not fit the file is refused, and said so.
void reopenKeptWork();

// Takes what the page keeps as the net now, without handing it over (start-up).
void rememberKeptNet();

// Hands the page the net's text, file name and undo steps when they differ from what it
// keeps; shows the net's name, marked while it has unsaved changes.
void keepNetIfChanged();
