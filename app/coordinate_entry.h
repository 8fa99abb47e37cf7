#pragma once
// Enter: the model coordinates of a point, typed. The chosen point (or, with none chosen,
// the point dropped or typed last) is placed at the three numbers; with several chosen
// the three numbers are an offset added to each. A typed decimal becomes the nearest
// float; a value that is not a number, not finite or beyond the float range is refused
// with the reason, as is a result beyond it. One entry is one undo step.
//
// A shell with a dialog of its own (Windows, the web page) sets Shell::askCoordinates
// and answers with takeTypedCoordinates; the others get the line entry here: characters
// (kWmChar) are typed into it, shown in the title, Backspace takes the last one back,
// Enter takes the entry and Esc cancels it (and only it). While it is open every other
// key is the entry's and does nothing.

#include <cstdint>

// What a dialog asks: its prompt ("x y z" or "+dx dy dz") and the fields' starting text
// (the point's coordinates in their shortest form, or 0 for an offset).
struct CoordinateQuestion {
    const char* prompt;
    char values[3][32];
    bool offset;
};

// Enter: opens the entry for the chosen point or points. Nothing while a point is held;
// a notice when there is no point to place.
void openCoordinateEntry();

// True while the line entry is open.
bool coordinateEntryOpen();

// A key press while the line entry is open: Enter takes it, Esc cancels it, Backspace
// takes the last character back; any other key does nothing.
void coordinateEntryKey(uint32_t key);

// A typed character (kWmChar's code) for the line entry: printable ASCII is added, the
// rest ignored.
void coordinateEntryCharacter(uint32_t character);

// The line entry as the title shows it: "x y z: 1.25 0 3_"; empty while it is closed.
const char* coordinateEntryText();

// A dialog's answer: the three fields' text. Places the points it was asked for, or
// refuses with the reason (a notice). False when it refused or nothing was asked.
bool takeTypedCoordinates(const char* x, const char* y, const char* z);

// Closes the entry, forgetting what was typed and asked (start-up, a model replaced, tests).
void resetCoordinateEntry();
