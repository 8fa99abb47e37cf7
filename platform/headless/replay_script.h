#pragma once
// The replay script: one command per line, read and checked as a whole before anything
// runs. `#` starts a comment, blank lines are ignored, words are separated by spaces or
// tabs. Numbers are decimal (optionally negative) or hexadecimal with a 0x prefix.
//
//   move|ldown|lup|rdown|rup|mdown|mup X Y [shift] [ctrl]
//                                  a mouse message at client position X, Y (-32768..65535),
//                                  with Shift or Ctrl held if named
//   wheel X Y DELTA [shift] [ctrl] a wheel turn at X, Y: DELTA in -32768..32767, 120 a notch
//   key [ctrl+][shift+]K           a key-down: K in 0..255 or a key name (kScriptKeyNames),
//                                  with Ctrl or Shift held if prefixed
//   close                          the close box
//   idle N                         N loop passes with no message (0..INT32_MAX)
//   shot NAME                      write the frame on screen as NAME.bgra and NAME.png
//   keep NAME                      copy surface.3ds to NAME.3ds
//
// NAME is 1..64 letters, digits, '-', '_' and '.', not starting with '.', and no Windows
// device name. Lines end in LF or CR LF. A script holds at most kMaxScriptBytes bytes and
// kMaxScriptCommands commands.

#include <cstdint>
#include <string_view>

#include "app/key_names.h"
#include "app/messages.h"

constexpr int32_t kMaxScriptCommands = 100000;
constexpr int32_t kMaxScriptBytes = 16 * 1024 * 1024;
constexpr int32_t kMaxNameLength = 64;
constexpr int32_t kMinPosition = -32768;  // a 16-bit field read as signed ...
constexpr int32_t kMaxPosition = 65535;   // ... or as unsigned

enum class ScriptCommand : uint8_t {
    kMove,
    kLeftDown,
    kLeftUp,
    kRightDown,
    kRightUp,
    kMiddleDown,
    kMiddleUp,
    kWheel,
    kKey,
    kClose,
    kIdle,
    kShot,
    kKeep,
};

struct ScriptLine {
    ScriptCommand command;
    int32_t lineNumber;              // 1-based line of the script file
    int32_t x, y;                    // client position of a mouse command
    int32_t delta;                   // the turn of `wheel`, -32768..32767
    uint32_t key;                    // virtual key code of `key`, 0..255
    uint8_t held;                    // kScriptShift | kScriptControl held during the message
    int32_t passes;                  // loop passes of `idle`
    char name[kMaxNameLength + 1];   // output name of `shot` and `keep`, NUL-terminated
};

// The keys a line holds down while its message is handled.
enum ScriptHeldKey : uint8_t { kScriptShift = 1, kScriptControl = 2 };


// What one line of text holds. A problem is "what is wrong", without file or line.
struct ParsedLine {
    enum Kind : uint8_t { kBlank, kCommand, kProblem } kind;
    ScriptLine command;  // valid when kind == kCommand (lineNumber is left 0)
    char problem[192];   // valid when kind == kProblem
};

// Parses one line, given without its line break.
void parseScriptLine(std::string_view text, ParsedLine* parsed);

// True for the commands that are window messages (taken by the loop one per pass).
bool isMessageCommand(ScriptCommand command);

// The window message that a message command stands for.
ShellMessage scriptMessage(const ScriptLine& line, WindowHandle window);

struct ReplayScript {
    int32_t count;  // commands in lines[0 .. count - 1], in script order
    ScriptLine lines[kMaxScriptCommands];
};

// The message of a script that cannot be used: "FILE:LINE: what is wrong", or
// "FILE: what is wrong" when no one line is to blame (unreadable, too big).
struct ScriptProblem {
    char text[4096 + 256];
};

// Reads and checks the whole file into `script`. False, with the problem, if the file
// cannot be read, is larger than kMaxScriptBytes, holds more than kMaxScriptCommands
// commands, or has a line that does not parse.
bool loadScript(const char* path, ReplayScript* script, ScriptProblem* problem);
