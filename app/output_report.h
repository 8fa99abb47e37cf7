#pragma once
// What became of one file the program wrote at the user's request, for the shell to
// tell the user.

#include <cstdint>

struct OutputReport {
    bool written;        // the file now holds the new bytes
    char file[512];      // the file as the user knows it ("surface.3ds", a net file's path)
    char reason[160];    // why it could not be written, the system's words; empty if written
    bool confirmAsked;   // not written because it would overwrite a change made on disk
                         // (the reason says which): the same key again soon overwrites
    bool lockedOut;      // not written because another program holds the file's save lock
};
