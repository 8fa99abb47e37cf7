#pragma once
// The control net file the viewer was started from, and saving the net to it (the S key).
// The file format is in scene/net_file.h.

#include <cstdint>

#include "app/output_report.h"

// Where S saves when no file was opened: the current directory.
constexpr const char* kDefaultNetFileName = "surface.bpt";

// "FILE:LINE: what is wrong", or "FILE: what is wrong" when no one line is to blame.
struct NetProblem {
    char text[4352];
};

// Reads patch `patchNumber` (1-based) of the net file at `path` into the control net's
// model points and remembers the file, with all its patches, for saving. False, with the
// problem, when the file cannot be read, is not a valid net file or has no such patch;
// the net is then unchanged. The view opens fitted to a net of another scale
// (fitViewIfNetIsOffScale).
bool openNetDocument(const char* path, int32_t patchNumber, NetProblem* problem);

// Saves the model net (the drags committed so far) to the opened file, replacing only the
// patch that was opened, or to kDefaultNetFileName when none was opened. The file is
// replaced whole or not at all; `report` says which, and why.
bool saveNetDocument(OutputReport* report);

// Forgets the opened file (start-up, tests).
void resetNetDocument();
