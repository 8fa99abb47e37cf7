#pragma once
// Where the files the keys write go (Tab's surface.3ds, S's surface.bpt when no file was
// opened, P's surface.png, G's surface.glb): the current directory, into which the
// command line may move the program (--output-dir DIR, or --in-documents for the user's
// documents directory). The reports name a file with its place, so the user sees where.

#include <cstddef>

struct CommandLine;

struct PlaceProblem {
    char text[4096 + 128];
};

// Moves into the directory the command line names, if any, and remembers it as the
// user is to see it. --in-documents takes XDG_DOCUMENTS_DIR of the user's user-dirs.dirs
// (in $XDG_CONFIG_HOME, or ~/.config), or the home directory where that is not set or
// not there. False, with the problem, when the directory cannot be entered.
bool enterOutputPlace(const CommandLine& line, PlaceProblem* problem);

// The place as the user is to see it ("" while it is the directory the program started
// in, which the user chose by starting it there).
const char* outputPlace();

// `name` with the place before it: "DIR/name", or "name" alone.
void placedName(const char* name, char* out, size_t size);

// "Files go to DIR." for the help: the place, or else the current directory in full.
void describeOutputPlace(char* out, size_t size);

// Sets the place directly (tests; null or "" for none). Does not change directory.
void setOutputPlace(const char* place);

