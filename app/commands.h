#pragma once
// The viewer's commands, a row each: the keys that run it, how the help names it and what
// it says of it, how the web page shows it, what it changes and what it does. The key
// handler, the controls the help shows (F1 or H, --help), the web page's help and toolbar
// (made from this table when the page is built) and, by a test, the controls tables of
// README.md and the manual page all follow this one table.
//
// The mouse's commands are rows too, for the help; the mouse handlers (app/input.h) run
// them, and their rows have no keys and no action.

#include <cstddef>
#include <cstdint>

// Modifier keys a key binding asks about.
enum HeldKeys : uint8_t {
    kControlHeld = 1,
    kShiftHeld = 2,
    kPointHeld = 4,  // not a key: a point is held by the left button (X, Y, Z lock its drag)
};

struct KeyBinding {
    uint32_t key;     // a VirtualKey (app/messages.h); 0: none
    uint8_t needed;   // HeldKeys that must be held
    uint8_t refused;  // HeldKeys that must not be held
};

// What a command changes.
enum CommandChanges : uint8_t {
    kChangesFrame = 1,  // what the frame shows of the surface (the display mode)
    kChangesModel = 2,  // the control points, so the net a save writes
    kChangesView = 4,   // the angles, the zoom or the pan
    kWritesFile = 8,    // a file, or a download on the web page
};

// A command's button on the web page's toolbar; its key, shortcut and the button's id
// come from the command.
struct ToolbarButton {
    const char* label;  // "Save"
    const char* shown;  // the key as the button shows it: "S", "Ctrl+Z"; null: none the page takes
    const char* title;  // the button's tooltip
    // A mode's button: whether the mode is on, which the button shows pressed
    // (aria-pressed); null for a button that runs a command and shows nothing.
    bool (*pressed)();
    // A command that acts where the cursor is: the button, pressed, waits for a click or a
    // tap on the picture and runs the command there.
    bool atCursor = false;
};

constexpr int kMaxKeyBindings = 2;

struct Command {
    const char* name;                 // a word for it: the id of its button on the page
    KeyBinding keys[kMaxKeyBindings];  // the keys that run it (the first match in the table)
    const char* input;                // the help's first column
    const char* help;                 // the help's line; null: said by the row before
    const char* documented;           // how the documents' controls tables name it; null: with the row before
    const char* pageInput;            // the web page's help, its first column (HTML)
    const char* pageHelp;             // its line (HTML); null: not a line of the page's help
    const ToolbarButton* button;      // null: no button on the toolbar
    uint8_t changes;                  // CommandChanges
    void (*action)();                 // null: the mouse handlers'
};

extern const Command kCommands[];
extern const int32_t kCommandCount;

// The command a key press runs (the first row with a binding that matches it, with the
// modifiers asked of the shell only where a binding asks about them); null for none.
const Command* commandForKey(uint32_t key);

// Runs the command of a key press, if any.
void runKeyCommand(uint32_t key);

// Room for controlsText, its final NUL included.
constexpr size_t kControlsTextCapacity = 4096;

// The controls as the help lists them, one line each ending in '\n': a row's input
// padded to its column (wrapped under itself where it is too long for it), then its line.
const char* controlsText();
