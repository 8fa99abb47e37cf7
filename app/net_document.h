#pragma once
// The control net file the viewer was started from, and saving the net to it (the S key).
// The file format is in scene/net_file.h.

#include <cstddef>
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
// the net is then unchanged.
bool openNetDocument(const char* path, int32_t patchNumber, NetProblem* problem);

// Saves the model net (the drags committed so far) to the opened file, replacing only the
// patch that was opened, or to kDefaultNetFileName when none was opened. The file is
// replaced whole or not at all; `report` says which, and why.
bool saveNetDocument(OutputReport* report);

// The net was changed here (a drop, an undo, a redo): whether it still matches what the
// file holds is looked at again.
void noteNetChanged();

// True while the model net differs, bit for bit, from what was last read from or saved to
// the file, or from the built-in net while none was opened or saved.
bool netHasUnsavedChanges();

// What the window title says of the net after the program's own title: the file's name,
// without its directories, with "*" before it while the net has unsaved changes
// ("*teapot.bpt"). Without an opened file it names kDefaultNetFileName, where S saves, once
// the net was changed or saved; it is empty while the built-in net is as it started.
const char* netTitleText();

// The text S would write now: every patch of the opened file, the opened one as it stands
// (or the net alone when none was opened); null when it does not fit.
const char* netDocumentText(size_t* size);

// The opened patch, 1-based, or 0 when no file was opened.
int32_t openedPatchNumber();

// Forgets the opened file, and takes the built-in net as the saved one (start-up, tests).
void resetNetDocument();
