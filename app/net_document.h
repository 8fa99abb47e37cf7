#pragma once
// The net file the viewer was started from, and saving the model to it (the S key). The
// file formats are in scene/net_file.h, how a file becomes a model and a model's edits go
// back into it in scene/net_model.h.

#include <cstddef>
#include <cstdint>

#include "app/output_report.h"
#include "scene/model.h"

// Where S saves when no file was opened: the current directory.
constexpr const char* kDefaultNetFileName = "surface.bpt";

// How long a refused save waits for a second S that overwrites (the time the window
// title shows the refusal).
constexpr uint32_t kSaveConfirmMs = 4000;
// What every program says of a save held for a second S, after why it was held.
constexpr const char* kSecondSaveOverwrites = "S again within 4 s overwrites it";
static_assert(kSaveConfirmMs == 4000, "kSecondSaveOverwrites names the time");

// "FILE:LINE: what is wrong", or "FILE: what is wrong" when no one line is to blame.
struct NetProblem {
    char text[4352];
};

// Reads the net file at `path` and makes every patch of it (`patchNumber` 0) or patch
// `patchNumber` alone (1-based) the model on screen, and remembers the file for saving.
// False, with the problem, when the file cannot be read, is not a valid net file, has no
// patches or no such patch; the model is then unchanged. The view opens fitted to a
// model of another scale (fitViewIfNetIsOffScale).
bool openNetDocument(const char* path, int32_t patchNumber, NetProblem* problem);

// Saves the model's edits to the opened file in its own format, or the model in the patch
// format to kDefaultNetFileName when none was opened. The opened file is read again under
// its lock (files/net_lock.h) and only the edits made here since the last read or save go
// into it; everything else is kept as it is on disk now. When an edited patch or vertex
// also changed on disk, or the file's shape changed, nothing is written and `report` asks
// for a second S within kSaveConfirmMs, which overwrites them with this model's. A model
// with a point that is not finite is never written. The file is replaced whole or not at
// all; `report` says which, and why.
bool saveNetDocument(OutputReport* report);

// The text S would write now (the whole file, the drags committed so far in it), and in
// `fileName` the file as the user knows it (the opened file's path as given, or
// kDefaultNetFileName); no file is touched. Returns the text's size, 0 when it does not
// fit `capacity` (kMaxNetFileText always does).
size_t formatNetDocument(char* text, size_t capacity, const char** fileName);

// The net was changed here (a drop, an undo, a redo): whether it still matches what the
// file holds is looked at again.
void noteNetChanged();

// True while the model's points differ, bit for bit, from what was last read from or saved
// to the file, or from the built-in net while none was opened or saved.
bool netHasUnsavedChanges();

// The model as the file held it at the last read or save (as the built-in net started,
// before either): what a save compares the model with, point by point number.
const Model& savedNetModel();

// Numbers the points of the model as last read or saved as `patchPoints` does (the
// same `patchCount` patches of the file, `pointCount` points): a file read in numbers its
// points afresh, where the splits before its save had numbered them otherwise. The points'
// values stay the file's. False, changing nothing, when that numbering does not fit the
// file: other counts, a number out of range or of no patch, or one number for points of
// different bits or (index format) vertices, or one vertex for two numbers.
bool renumberSavedModel(int32_t patchCount, int32_t pointCount, const int32_t (*patchPoints)[kPointCount]);

// What the window title says of the net after the program's own title: the file's name,
// without its directories, with "*" before it while the net has unsaved changes
// ("*teapot.bpt"). Without an opened file it names kDefaultNetFileName, where S saves, once
// the net was changed or saved; it is empty while the built-in net is as it started.
const char* netTitleText();

// The patch opened alone, 1-based; 0 when every patch was opened; -1 when no file was.
int32_t openedPatchNumber();

// Forgets the opened file, and takes the built-in net as the saved one (start-up, tests).
void resetNetDocument();

// The clock that times the second S (and the second Esc), in milliseconds.
uint64_t netDocumentMilliseconds();

// The clock that times the second S, in milliseconds (a steady clock unless a test sets
// another; null puts the steady clock back).
void setNetDocumentClock(uint64_t (*milliseconds)());
