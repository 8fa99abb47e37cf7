#include "platform/headless/output_names.h"
#include "platform/headless/replay_script.h"

#include <gtest/gtest.h>

#include <string>

#include "replay_runner.h"

namespace {

// The test compares every field for every row, so a field the command does not use is expected to
// be zero or empty, not left over from something else. The two fields with defaults can be left
// out of rows that neither turn the wheel nor hold a key.
struct GoodLine {
    const char* text;
    ScriptCommand command;
    int32_t x, y;      // mouse commands
    uint32_t key;      // key
    int32_t passes;    // idle
    const char* name;  // shot, keep
    int32_t delta = 0;  // wheel
    uint8_t held = 0;   // mouse commands and key
};

// The message a line stands for, as the window system would carry it.
struct CarriedMessage {
    const char* text;
    uint32_t message;
    WParam wParam;
    // Y sits in the high 16 bits and X in the low 16: 366 << 16 | 260 is 0x016E0104.
    LParam lParam;
};

// The problem is the parser's whole message, without the file name and line number that loadScript
// puts in front.
struct BadLine {
    std::string text;
    std::string problem;
};

// The rows put K and the quoted word in front of this. The dots at the end are part of the message
// and are compared literally.
const std::string kNotAKey =
    "is neither a number nor a key name (a..z, digit0..digit9, f1..f12, esc, tab, space, "
    "home, plus, minus, ...)";

constexpr ScriptCommand kMove = ScriptCommand::kMove;
constexpr ScriptCommand kKey = ScriptCommand::kKey;
constexpr ScriptCommand kIdle = ScriptCommand::kIdle;
constexpr ScriptCommand kShot = ScriptCommand::kShot;
constexpr ScriptCommand kKeep = ScriptCommand::kKeep;
constexpr ScriptCommand kWheel = ScriptCommand::kWheel;

// The two sides of the name limit: 64 characters are accepted and 65 refused.
const std::string kLongestName(64, 'n');
const std::string kTooLongName(65, 'n');

TEST(ScriptLine, ReadsTheArgumentsOfEveryCommand) {
    const GoodLine cases[] = {
        {"move 260 366", kMove, 260, 366, 0, 0, ""},
        {"ldown 0 0", ScriptCommand::kLeftDown, 0, 0, 0, 0, ""},
        {"lup -1 -32768", ScriptCommand::kLeftUp, -1, -32768, 0, 0, ""},
        {"rdown 65535 0xFFFF", ScriptCommand::kRightDown, 65535, 65535, 0, 0, ""},
        {"rup 0x10 0xaB", ScriptCommand::kRightUp, 16, 171, 0, 0, ""},
        {"move 007 -0", kMove, 7, 0, 0, 0, ""},
        {"\t move\t 1 \t2  ", kMove, 1, 2, 0, 0, ""},
        {"move 1 2# a comment right after a word", kMove, 1, 2, 0, 0, ""},
        {"key esc", kKey, 0, 0, 0x1B, 0, ""},
        {"key tab", kKey, 0, 0, 0x09, 0, ""},
        {"key space", kKey, 0, 0, 0x20, 0, ""},
        {"key 0", kKey, 0, 0, 0, 0, ""},
        {"key 255", kKey, 0, 0, 255, 0, ""},
        {"key 0x41", kKey, 0, 0, 0x41, 0, ""},
        {"close", ScriptCommand::kClose, 0, 0, 0, 0, ""},
        {"idle 0", kIdle, 0, 0, 0, 0, ""},
        {"idle 2147483647", kIdle, 0, 0, 0, INT32_MAX, ""},
        {"idle 0x7fffffff", kIdle, 0, 0, 0, INT32_MAX, ""},
        {"shot a", kShot, 0, 0, 0, 0, "a"},
        {"shot Start-frame_2.v1", kShot, 0, 0, 0, 0, "Start-frame_2.v1"},
        {"shot a.", kShot, 0, 0, 0, 0, "a."},
        {"keep export#1", kKeep, 0, 0, 0, 0, "export"},
        {"keep surface2", kKeep, 0, 0, 0, 0, "surface2"},
        {"keep surface", kKeep, 0, 0, 0, 0, "surface"},  // onto itself: left as it is
        {"mdown 10 20", ScriptCommand::kMiddleDown, 10, 20, 0, 0, ""},
        {"mup -3 0x20", ScriptCommand::kMiddleUp, -3, 32, 0, 0, ""},
        {"wheel 500 500 120", kWheel, 500, 500, 0, 0, "", 120},
        {"wheel 1 2 -32768", kWheel, 1, 2, 0, 0, "", -32768},
        {"wheel 1 2 32767 ctrl", kWheel, 1, 2, 0, 0, "", 32767, kScriptControl},
        {"wheel 1 2 -16 shift ctrl", kWheel, 1, 2, 0, 0, "", -16, kScriptShift | kScriptControl},
        {"rdown 3 4 shift", ScriptCommand::kRightDown, 3, 4, 0, 0, "", 0, kScriptShift},
        {"move 3 4 ctrl shift", kMove, 3, 4, 0, 0, "", 0, kScriptShift | kScriptControl},
        // Key names: letters and digits by their keys' codes, the keys of the view.
        {"key a", kKey, 0, 0, 'A', 0, ""},
        {"key z", kKey, 0, 0, 'Z', 0, ""},
        {"key f", kKey, 0, 0, 0x46, 0, ""},
        {"key digit0", kKey, 0, 0, '0', 0, ""},
        {"key digit9", kKey, 0, 0, '9', 0, ""},
        {"key home", kKey, 0, 0, 0x24, 0, ""},
        {"key plus", kKey, 0, 0, 0xBB, 0, ""},
        {"key minus", kKey, 0, 0, 0xBD, 0, ""},
        {"key add", kKey, 0, 0, 0x6B, 0, ""},
        {"key subtract", kKey, 0, 0, 0x6D, 0, ""},
        {"key [", kKey, 0, 0, 0xDB, 0, ""},
        {"key ]", kKey, 0, 0, 0xDD, 0, ""},
        {"key f1", kKey, 0, 0, 0x70, 0, ""},
        {"key f12", kKey, 0, 0, 0x7B, 0, ""},
        {"key ctrl", kKey, 0, 0, 0x11, 0, ""},
        {"key ctrl+z", kKey, 0, 0, 'Z', 0, "", 0, kScriptControl},
        {"key ctrl+y", kKey, 0, 0, 'Y', 0, "", 0, kScriptControl},
        {"key ctrl+shift+z", kKey, 0, 0, 'Z', 0, "", 0, kScriptControl | kScriptShift},
        {"key shift+ctrl+z", kKey, 0, 0, 'Z', 0, "", 0, kScriptControl | kScriptShift},
        {"key shift+0x41", kKey, 0, 0, 0x41, 0, "", 0, kScriptShift},
        {"key ctrl+ctrl", kKey, 0, 0, 0x11, 0, "", 0, kScriptControl},
        {"key shift+tab", kKey, 0, 0, 0x09, 0, "", 0, kScriptShift},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedLine parsed;
        parseScriptLine(c.text, &parsed);
        ASSERT_EQ(parsed.kind, ParsedLine::kCommand) << parsed.problem;
        EXPECT_EQ(parsed.command.command, c.command);
        EXPECT_EQ(parsed.command.x, c.x);
        EXPECT_EQ(parsed.command.y, c.y);
        EXPECT_EQ(parsed.command.key, c.key);
        EXPECT_EQ(parsed.command.passes, c.passes);
        EXPECT_STREQ(parsed.command.name, c.name);
        EXPECT_EQ(parsed.command.delta, c.delta);
        EXPECT_EQ(parsed.command.held, c.held);
    }
    ParsedLine longest;
    parseScriptLine("shot " + kLongestName, &longest);
    ASSERT_EQ(longest.kind, ParsedLine::kCommand) << longest.problem;
    EXPECT_EQ(longest.command.name, kLongestName);
}

// Blank is a result of its own, neither a command nor a problem. loadScript depends on this to
// skip such lines while still counting them for line numbers.
TEST(ScriptLine, IgnoresBlankLinesAndComments) {
    for (const char* text : {"", "   ", "\t \t", "# a comment", "  #move 1 2", "#"}) {
        SCOPED_TRACE(text);
        ParsedLine parsed;
        parseScriptLine(text, &parsed);
        EXPECT_EQ(parsed.kind, ParsedLine::kBlank) << parsed.problem;
    }
}

// Expected positions with the top bit set are cast to int32_t because lParam is signed: 0xFFFF0000
// has to compare as -65536 even where LParam is wider than 32 bits. wParam stays unsigned. For a
// wheel turn of -120 with Shift, -120 is 0xFF88 in 16 bits, which moves to the high word and joins
// MK_SHIFT to give 0xFF880004. Since only 16 bits travel, X of -1 and X of 65535 both arrive as
// 0xFFFF.
TEST(ScriptLine, StandsForTheWindowMessagesOfTheFormat) {
    // Positions travel as two 16-bit fields: -1 as 0xFFFF, -32768 as 0x8000.
    const CarriedMessage cases[] = {
        {"move 260 366", 0x200, 0, 366 << 16 | 260},
        {"ldown 260 366", 0x201, 0, 366 << 16 | 260},
        {"lup 1 2", 0x202, 0, 2 << 16 | 1},
        {"rdown 3 4", 0x204, 0, 4 << 16 | 3},
        {"rup 5 6", 0x205, 0, 6 << 16 | 5},
        {"move -1 0", 0x200, 0, 0xFFFF},
        {"move 0 -1", 0x200, 0, static_cast<int32_t>(0xFFFF0000u)},
        {"move 65535 -32768", 0x200, 0, static_cast<int32_t>(0x8000FFFFu)},
        {"move 32768 32767", 0x200, 0, 0x7FFF8000},
        {"key esc", 0x100, 0x1B, 0},
        {"key 200", 0x100, 200, 0},
        {"key ctrl+z", 0x100, 'Z', 0},  // Ctrl is told by the shell, not in the message
        {"mdown 7 8", 0x207, 0, 8 << 16 | 7},
        {"mup 7 8", 0x208, 0, 8 << 16 | 7},
        // Shift and Ctrl travel as MK_SHIFT (4) and MK_CONTROL (8) in wParam; a wheel's
        // turn in wParam's high word.
        {"rdown 3 4 shift", 0x204, 0x4, 4 << 16 | 3},
        {"move 3 4 ctrl", 0x200, 0x8, 4 << 16 | 3},
        {"wheel 500 400 120", 0x20A, 120 << 16, 400 << 16 | 500},
        {"wheel 500 400 -120 shift", 0x20A, 0xFF880004u, 400 << 16 | 500},
        {"wheel -1 -1 -32768 ctrl shift", 0x20A, 0x8000000Cu, static_cast<int32_t>(0xFFFFFFFFu)},
        {"close", 0x10, 0, 0},
    };
    // Only the address matters: it plays the window handle, which scriptMessage must pass through
    // unchanged.
    int window = 0;
    for (const CarriedMessage& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedLine parsed;
        parseScriptLine(c.text, &parsed);
        ASSERT_EQ(parsed.kind, ParsedLine::kCommand) << parsed.problem;
        EXPECT_TRUE(isMessageCommand(parsed.command.command));
        const ShellMessage message = scriptMessage(parsed.command, &window);
        EXPECT_EQ(message.window, &window);
        EXPECT_EQ(message.message, c.message);
        EXPECT_EQ(message.wParam, c.wParam);
        EXPECT_EQ(message.lParam, c.lParam);
    }
    // These three commands stand for no window message, so the test of a command has to tell them
    // apart before scriptMessage is used.
    for (const char* text : {"idle 1", "shot a", "keep a"}) {
        ParsedLine parsed;
        parseScriptLine(text, &parsed);
        EXPECT_FALSE(isMessageCommand(parsed.command.command)) << text;
    }
}

// One problem is reported per line, and words are taken strictly by position. "wheel 1 2 shift"
// therefore complains that DELTA is not a number, not that it is missing, and a word is missing
// only when the line has run out. Commands, key names and held keys are all matched with their
// case. A number too long for any integer type must still be called out of range, which a parser
// that let it wrap around could miss.
TEST(ScriptLine, SaysWhatIsWrongWithABadLine) {
    // One character past the limit; the message quotes only the start of such a name, followed by
    // dots.
    const std::string longName = "shot " + kTooLongName;
    const BadLine cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Move 1 2", "unknown command \"Move\""},
        {"move", "missing X: expected \"move X Y [shift] [ctrl]\""},
        {"lup 1", "missing Y: expected \"lup X Y [shift] [ctrl]\""},
        {"move 1 2 3", "extra argument \"3\": expected \"move X Y [shift] [ctrl]\""},
        {"move 1 2 shift shift", "extra argument \"shift\": expected \"move X Y [shift] [ctrl]\""},
        {"ldown 1 2 ctrl alt", "extra argument \"alt\": expected \"ldown X Y [shift] [ctrl]\""},
        {"mdown 1 2 Shift", "extra argument \"Shift\": expected \"mdown X Y [shift] [ctrl]\""},
        {"mup 1", "missing Y: expected \"mup X Y [shift] [ctrl]\""},
        {"wheel 1 2", "missing DELTA: expected \"wheel X Y DELTA [shift] [ctrl]\""},
        {"wheel 1 2 shift", "DELTA \"shift\" is not a number (decimal, or hexadecimal with 0x)"},
        {"wheel 1 2 3 4", "extra argument \"4\": expected \"wheel X Y DELTA [shift] [ctrl]\""},
        {"wheel 1 2 32768", "DELTA \"32768\" is out of range -32768..32767"},
        {"wheel 1 2 -32769", "DELTA \"-32769\" is out of range -32768..32767"},
        {"wheel 1 65536 0", "Y \"65536\" is out of range -32768..65535"},
        {"key a shift", "extra argument \"shift\": expected \"key K\""},
        {"close shift", "extra argument \"shift\": expected \"close\""},
        {"close now", "extra argument \"now\": expected \"close\""},
        {"key", "missing K: expected \"key K\""},
        {"idle", "missing N: expected \"idle N\""},
        {"idle 1 2", "extra argument \"2\": expected \"idle N\""},
        {"shot", "missing NAME: expected \"shot NAME\""},
        {"keep a b", "extra argument \"b\": expected \"keep NAME\""},
        {"move 1.5 2", "X \"1.5\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move 1 y", "Y \"y\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move +1 0", "X \"+1\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move - 0", "X \"-\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move -0x1 0", "X \"-0x1\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move 0x 0", "X \"0x\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move 0X1 0", "X \"0X1\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move 0x1g 0", "X \"0x1g\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move 1 2\r", "Y \"2\\x0D\" is not a number (decimal, or hexadecimal with 0x)"},
        {"move 65536 0", "X \"65536\" is out of range -32768..65535"},
        {"move 0x10000 0", "X \"0x10000\" is out of range -32768..65535"},
        {"move 0 -32769", "Y \"-32769\" is out of range -32768..65535"},
        {"move 99999999999999999999999 0",
         "X \"99999999999999999999999\" is out of range -32768..65535"},
        {"key 256", "K \"256\" is out of range 0..255"},
        {"key -1", "K \"-1\" is out of range 0..255"},
        {"key escape", "K \"escape\" " + kNotAKey},
        {"key ESC", "K \"ESC\" " + kNotAKey},
        {"key A", "K \"A\" " + kNotAKey},
        {"key digit10", "K \"digit10\" " + kNotAKey},
        {"key f13", "K \"f13\" " + kNotAKey},
        {"key alt+z", "K \"alt+z\" " + kNotAKey},
        {"key Ctrl+z", "K \"Ctrl+z\" " + kNotAKey},
        {"key ctrl-z", "K \"ctrl-z\" " + kNotAKey},
        {"key z+ctrl", "K \"z+ctrl\" " + kNotAKey},
        {"key ctrl+", "K \"ctrl+\" names no key after its '+'"},
        {"key ctrl+shift+", "K \"ctrl+shift+\" names no key after its '+'"},
        {"key ctrl+ctrl+z", "K \"ctrl+ctrl+z\" holds ctrl twice"},
        {"key shift+ctrl+shift+z", "K \"shift+ctrl+shift+z\" holds shift twice"},
        {"key ctrl+256", "K \"ctrl+256\" is out of range 0..255"},
        {"idle -1", "N \"-1\" is out of range 0..2147483647"},
        {"idle 2147483648", "N \"2147483648\" is out of range 0..2147483647"},
        {"idle 0xffffffff", "N \"0xffffffff\" is out of range 0..2147483647"},
        {"shot .hidden", "NAME \".hidden\" starts with '.'"},
        {"shot ../up", "NAME \"../up\" starts with '.'"},
        {"shot a/b", "NAME \"a/b\" may hold only letters, digits, '-', '_' and '.'"},
        {"keep a*", "NAME \"a*\" may hold only letters, digits, '-', '_' and '.'"},
        {longName.c_str(),
         "NAME \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\" is longer than 64 characters"},
        {"shot con", "NAME \"con\" is a device on Windows, not a file (con, prn, aux, nul, "
                     "com0-com9 and lpt0-lpt9 are, with any extension)"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedLine parsed;
        parseScriptLine(c.text, &parsed);
        ASSERT_EQ(parsed.kind, ParsedLine::kProblem);
        // The wording is compared in full, so changing a message in the parser means changing its
        // rows here too. Unprintable characters appear escaped, as the carriage return does in
        // "2\x0D".
        EXPECT_EQ(std::string(parsed.problem), c.problem);
    }
}

// Windows opens a device, not a file, for these stems with any extension; a script naming
// one is refused everywhere, so that it means the same on every platform.
TEST(ScriptLine, RefusesWindowsDeviceNames) {
    // What counts is the part before the first dot, in any case: "Aux.tar.gz" is refused for its
    // stem "Aux".
    for (const char* text : {"shot con", "shot CON", "keep nul", "shot Aux.tar.gz", "keep prn.x",
                             "shot com1", "keep COM9.frame", "shot lpt1", "shot LpT9", "shot com0",
                             "keep LPT0.x"}) {
        SCOPED_TRACE(text);
        ParsedLine parsed;
        parseScriptLine(text, &parsed);
        ASSERT_EQ(parsed.kind, ParsedLine::kProblem);
        EXPECT_NE(std::string(parsed.problem).find("is a device on Windows"), std::string::npos);
    }
    // Near misses that must stay usable: com10 has two digits, lpt has none, and aux1 has one
    // where only com and lpt take a number. In a.con the device name is just the extension, and
    // nul_ and con-1 have further characters in the stem.
    for (const char* text : {"shot console", "shot com10", "keep lpt", "shot nul_",
                             "shot a.con", "shot con-1", "keep aux1"}) {
        SCOPED_TRACE(text);
        ParsedLine parsed;
        parseScriptLine(text, &parsed);
        EXPECT_EQ(parsed.kind, ParsedLine::kCommand) << parsed.problem;
    }
}

// The superscript digits Windows also takes as port numbers, in UTF-8 and as the ANSI
// code page's single bytes (no script name can hold them, but the test of a name knows).
TEST(ScriptLine, KnowsTheSuperscriptPortNames) {
    // The bytes C2 B9, C2 B2 and C2 B3 are superscript one, two and three in UTF-8, and B9, B2 and
    // B3 alone are the same in the ANSI code page. A hexadecimal escape in C++ swallows every
    // hexadecimal digit after it, so a new name that continues with a digit or a letter from a to
    // f has to be split into two literals.
    for (const char* name : {"COM\xC2\xB9", "com\xC2\xB2.png", "lpt\xC2\xB3", "COM\xB9", "lpt\xB2.x", "Lpt\xB3"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isWindowsDeviceName(name));
    }
    // Each name misses by a little: another character after C2, a lone C2, two digits, a different
    // lead byte, a byte that is no superscript digit, and a letter after the digit.
    for (const char* name : {"com\xC2\xB4", "com\xC2", "com\xB9\xB9", "com\xC3\xB9", "com\xB4", "com\xC2\xB9x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isWindowsDeviceName(name));
    }
}

// The file tests share it, so a load that did not begin from an empty script would upset the
// counts they check.
ReplayScript script;  // 100,000 lines: too big for the stack

TEST(ScriptFile, KeepsTheCommandsWithTheirLineNumbers) {
    ScratchDirectory directory;
    const auto file = directory.path / "s.txt";
    writeWholeFile(file, "# start\n\nshot a\n  \nmove 1 2 # go\nidle 3");  // no final newline
    ScriptProblem problem{};
    ASSERT_TRUE(loadScript(file.c_str(), &script, &problem)) << problem.text;
    // Stops the test on a wrong count, since the entries checked below would then say nothing
    // about this file.
    ASSERT_EQ(script.count, 3);
    EXPECT_EQ(script.lines[0].command, kShot);
    EXPECT_EQ(script.lines[0].lineNumber, 3);
    EXPECT_EQ(script.lines[1].command, kMove);
    EXPECT_EQ(script.lines[1].lineNumber, 5);
    EXPECT_EQ(script.lines[2].command, kIdle);
    EXPECT_EQ(script.lines[2].passes, 3);
    EXPECT_EQ(script.lines[2].lineNumber, 6);
}

TEST(ScriptFile, ReadsLinesEndingInCarriageReturnAndLineFeed) {
    ScratchDirectory directory;
    const auto file = directory.path / "s.txt";
    writeWholeFile(file, "# saved on Windows\r\n\r\nshot a\r\nmove 1 2\r\nidle 3\r\n");
    ScriptProblem problem{};
    ASSERT_TRUE(loadScript(file.c_str(), &script, &problem)) << problem.text;
    ASSERT_EQ(script.count, 3);
    EXPECT_STREQ(script.lines[0].name, "a");
    EXPECT_EQ(script.lines[0].lineNumber, 3);
    EXPECT_EQ(script.lines[1].y, 2);
    EXPECT_EQ(script.lines[2].passes, 3);

    // Only one CR before the LF is a line end; any other CR is still part of the line.
    writeWholeFile(file, "shot a\r\r\n");
    // The second carriage return goes with the line feed and the first stays in the name, where
    // the message shows it escaped.
    EXPECT_FALSE(loadScript(file.c_str(), &script, &problem));
    EXPECT_EQ(std::string(problem.text),
              file.string() + ":1: NAME \"a\\x0D\" may hold only letters, digits, '-', '_' and '.'");
}

TEST(ScriptFile, NamesTheFileAndTheLineOfTheFirstProblem) {
    ScratchDirectory directory;
    const auto file = directory.path / "s.txt";
    writeWholeFile(file, "shot a\n\nmove 1\nkey 999\n");
    ScriptProblem problem{};
    EXPECT_FALSE(loadScript(file.c_str(), &script, &problem));
    EXPECT_EQ(std::string(problem.text),
              file.string() + ":3: missing Y: expected \"move X Y [shift] [ctrl]\"");

    // A file that cannot be read has no line to blame, so the message holds just the path and the
    // system's reason.
    const auto missing = directory.path / "missing.txt";
    EXPECT_FALSE(loadScript(missing.c_str(), &script, &problem));
    EXPECT_EQ(std::string(problem.text),
              missing.string() + ": cannot read: No such file or directory");

    // A directory must be refused with a reason too, not taken for an empty script.
    EXPECT_FALSE(loadScript(directory.path.c_str(), &script, &problem));
    EXPECT_EQ(std::string(problem.text), directory.path.string() + ": cannot read: Is a directory");
}

TEST(ScriptFile, HoldsUpToItsLimits) {
    ScratchDirectory directory;
    const auto file = directory.path / "s.txt";
    std::string text;
    // At 7 bytes a line this is far below the size limit, so only the number of commands is put to
    // the test.
    for (int i = 0; i < kMaxScriptCommands; ++i) text += "idle 1\n";
    writeWholeFile(file, "# comments and blank lines do not count\n\n" + text);
    ScriptProblem problem{};
    ASSERT_TRUE(loadScript(file.c_str(), &script, &problem)) << problem.text;
    EXPECT_EQ(script.count, kMaxScriptCommands);

    writeWholeFile(file, text + "\n# the line after the limit\nshot a\n");
    EXPECT_FALSE(loadScript(file.c_str(), &script, &problem));
    EXPECT_EQ(std::string(problem.text),
              file.string() + ":100003: more than 100000 commands (blank and comment lines not "
                              "counted), the most one script may hold");

    // Newlines alone hold no commands, so the size limit is tested by itself. A file of exactly
    // kMaxScriptBytes is still accepted.
    writeWholeFile(file, std::string(kMaxScriptBytes, '\n'));
    EXPECT_TRUE(loadScript(file.c_str(), &script, &problem)) << problem.text;
    // One byte more is refused for the file as a whole, which is why the message names no line.
    writeWholeFile(file, std::string(kMaxScriptBytes + 1, '\n'));
    EXPECT_FALSE(loadScript(file.c_str(), &script, &problem));
    EXPECT_EQ(std::string(problem.text),
              file.string() + ": the script is larger than 16777216 bytes (16 MiB), the most "
                              "the replay tool reads");
}

}  // namespace
