#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "app/net_document.h"
#include "app/output_place.h"
#include "app/key_outputs.h"
#include "app/version.h"
#include "files/worker_threads.h"

namespace {

const char kViewerUsage[] = "usage: bezier [FILE] [--patch N] [--threads N] [--up z] [--output-dir DIR | --in-documents]";
const char kReplayUsage[] = "usage: bezier-replay [--net FILE [--patch N]] [--threads N] [--up z] SCRIPT [OUTDIR]";

const char kViewerHelpStart[] =
    "Shows a model of up to 1,024 bicubic Bezier surface patches (the built-in patch, or\n"
    "a control net file's) in a 1000 x 1000 window, to turn and reshape with the mouse.\n"
    "\n"
    "  FILE         open every patch of this control net file (plain text Bezier\n"
    "               patches: 16 x y z lines per patch, a table of vertex numbers and\n"
    "               a table of vertices, or free-form OBJ) instead of the built-in net;\n"
    "               S saves to it\n"
    "  --patch N    open patch N of FILE alone (1, 2, ...)\n"
    "  --threads N  draw each frame on N threads, 1 to 8 (default: the processors\n"
    "               available, at most 8; the Windows program draws on one)\n"
    "  --up z       G writes the model with its z axis up, upright in y-up programs\n"
    "               (bezier-export --up z); --up view, the default: the start-up view's\n"
    "  --output-dir DIR\n"
    "               write the files below into DIR instead of the current directory\n"
    "  --in-documents\n"
    "               write them into the user's documents directory (XDG_DOCUMENTS_DIR\n"
    "               of user-dirs.dirs, or the home directory); the desktop menu's choice\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "  --           end of the options (for a FILE whose name starts with '-')\n"
    "\n"
    "Controls:\n";

// The leading newline is what separates the last control from this part.
const char kViewerHelpEnd[] =
    "\n"
    "Files written, in the current directory (or DIR); the title says where:\n"
    "  surface.3ds  on Tab: the mesh on screen (3D Studio)\n"
    "  surface.bpt  on S, when no FILE was given: the control net (with FILE, S saves\n"
    "               to FILE)\n"
    "  surface.png  on P: the frame as seen, an RGB PNG of 1000 x 1000\n"
    "  surface.glb  on G: the surface in model space as binary glTF, 16 x 16 quads a patch\n"
    "  recovery-DATE-TIME.bpt\n"
    "               on quitting with unsaved changes: the control net, in\n"
    "               $XDG_STATE_HOME/bezier (or ~/.local/state/bezier; on Windows\n"
    "               %LOCALAPPDATA%\\bezier); the command that reopens it is on stderr\n"
    "\n"
    "Exit status: 0 after quitting; 1 when the window cannot be opened, or when unsaved\n"
    "changes could not be kept at the quit; 2 for a wrong command line or a net file that\n"
    "cannot be read (then no window opens).\n";

const char kReplayHelp[] =
    "Runs the viewer's frame loop without a window on the input messages in SCRIPT, and\n"
    "writes the frames and files the script asks for into OUTDIR (default: the current\n"
    "directory; created if missing, and the run's current directory).\n"
    "\n"
    "  --net FILE   open every patch of this control net file instead of the built-in net\n"
    "  --patch N    open patch N of FILE alone (1, 2, ...)\n"
    "  --threads N  draw each frame on N threads, 1 to 8 (default: the processors\n"
    "               available, at most 8); every number draws the same bytes\n"
    "  --up z       G writes the model with its z axis up (bezier-export --up z)\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "  --           end of the options (for a SCRIPT whose name starts with '-')\n"
    "\n"
    "Script: one line each, '#' starts a comment; numbers are decimal or 0x hexadecimal.\n"
    "  move X Y, ldown X Y, lup X Y, rdown X Y, rup X Y, mdown X Y, mup X Y\n"
    "              a mouse message at client position X, Y (-32768..65535)\n"
    "  wheel X Y DELTA\n"
    "              a wheel turn at X, Y: DELTA -32768..32767, 120 a notch, + away from you\n"
    "              (a mouse line ending in shift or ctrl holds that key down)\n"
    "  key K       a key press: 0..255, or a name: a..z, digit0..digit9, f1..f12, esc,\n"
    "              tab, space, home, plus, minus, add, subtract, ...; ctrl+ and shift+\n"
    "              before K hold those keys (key ctrl+z)\n"
    "  close       the window's close box\n"
    "  idle N      N frames with no input\n"
    "  shot NAME   write the frame on screen\n"
    "  keep NAME   copy surface.3ds to NAME.3ds\n"
    "\n"
    "Files written, in OUTDIR:\n"
    "  NAME.bgra    by shot: the 4,000,000 bytes of the frame (blue, green, red, pick byte)\n"
    "  NAME.png     by shot: the frame as an RGB PNG (not in the WebAssembly build)\n"
    "  NAME.3ds     by keep: a copy of surface.3ds\n"
    "  surface.3ds  by key tab: the mesh on screen (3D Studio)\n"
    "  surface.bpt  by key s when no --net FILE was given: the control net (with\n"
    "               --net, it saves to FILE)\n"
    "  surface.png  by key p: the frame on screen, the same bytes as a shot's PNG\n"
    "  surface.glb  by key g: the surface in model space as binary glTF, 16 x 16 quads a\n"
    "               patch\n"
    "\n"
    "Exit status: 0 when the script has run; 1 when an output could not be written; 2 for\n"
    "a wrong command line, a script that is not valid or a net file that cannot be read\n"
    "(then nothing runs and nothing is written).\n";

// Room for the longest reply: the viewer's help.
char replyText[4096];
// Filled by the call that fails in startFromCommandLine and printed immediately afterwards.
NetProblem netProblem;
PlaceProblem placeProblem;

const char* programName(Program program) {
    return program == Program::Viewer ? "bezier" : "bezier-replay";
}

const char* usageLine(Program program) {
    return program == Program::Viewer ? kViewerUsage : kReplayUsage;
}

// The problem is `before`, the word the user gave (cut short if long), and `after`.
void misuse(CommandLine* line, const char* before, const char* word = "", const char* after = "") {
    line->action = CommandAction::Misused;
    // The cut at 100 characters keeps `after` from being lost. The longest case here is the
    // --patch message: 47 characters before the word, 100 of the word, the closing quote and the
    // terminator make 149 of the 160 bytes.
    std::snprintf(line->problem, sizeof line->problem, "%s%.100s%s", before, word, after);
}

// "--name" alone (value null) or "--name=value".
bool matchOption(const char* word, const char* name, const char** value) {
    // A matching prefix is not enough: the character after it decides. For "--patch", the word
    // "--patch=2" gives "2", while "--patches" has an 'e' there and is no match. "--patch=" gives
    // an empty string, not null, so callers can tell an empty value from an absent one. On false,
    // *value is left as it was.
    const size_t length = std::strlen(name);
    if (std::strncmp(word, name, length) != 0) return false;
    if (word[length] == '\0') {
        *value = nullptr;
        return true;
    }
    if (word[length] != '=') return false;
    *value = word + length + 1;
    return true;
}

// A patch number: decimal digits only, 1..INT32_MAX.
bool readPatchNumber(const char* text, int32_t* patch) {
    if (text[0] == '\0') return false;
    // The limit is tested after each digit, so value is at most INT32_MAX before the next
    // multiplication and cannot overflow 64 bits, however long the text. "2147483647" passes;
    // "2147483648" is refused at its last digit. Leading zeros are accepted: "007" is 7.
    int64_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX) return false;
    }
    // Zero has to be refused because a patch of 0 in CommandLine means every patch.
    if (value < 1) return false;
    *patch = static_cast<int32_t>(value);
    return true;
}

// A thread count: decimal digits only, 1 .. kMaxWorkerThreads.
bool readThreadCount(const char* text, int32_t* threads) {
    int32_t value = 0;
    if (!readPatchNumber(text, &value) || value > kMaxWorkerThreads) return false;
    *threads = value;
    return true;
}

// The value of an option that takes one: after '=', or the next word.
bool optionValue(const char* name, const char* attached, int argc, const char* const* argv,
                 int* index, const char** value, CommandLine* line) {
    // An empty attached value counts as given; callers that need text test for that themselves.
    if (attached) {
        *value = attached;
        return true;
    }
    // The next word is taken whatever it looks like, so in "--patch --help" the value is "--help",
    // which then fails as a number. Advancing *index moves the parser's own loop past the value,
    // so it is not read again as an operand.
    if (*index + 1 >= argc) {
        misuse(line, "option '", name, "' needs a value");
        return false;
    }
    *value = argv[++*index];
    return true;
}

}  // namespace

void parseCommandLine(Program program, int argc, const char* const* argv, CommandLine* line) {
    *line = CommandLine{};
    line->action = CommandAction::Run;
    line->patch = 0;
    const int maxOperands = program == Program::Viewer ? 1 : 2;
    const char* const viewerOperands[] = {"FILE"};
    const char* const replayOperands[] = {"SCRIPT", "OUTDIR"};
    const char* const* operandNames = program == Program::Viewer ? viewerOperands : replayOperands;
    const char* operands[2] = {};
    int operandCount = 0;
    bool patchGiven = false;
    bool upGiven = false;
    bool optionsEnded = false;

    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (optionsEnded || word[0] != '-' || word[1] == '\0') {
            if (operandCount == maxOperands) return misuse(line, "unexpected argument '", word, "'");
            if (word[0] == '\0') return misuse(line, "empty ", operandNames[operandCount]);
            operands[operandCount++] = word;
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (std::strcmp(word, "-h") == 0) {
            line->action = CommandAction::ShowHelp;
            return;
        }
        const char* value = nullptr;
        if (matchOption(word, "--help", &value) || matchOption(word, "--version", &value)) {
            if (value) return misuse(line, "option '", word, "' takes no value");
            line->action = word[2] == 'h' ? CommandAction::ShowHelp : CommandAction::ShowVersion;
            return;
        }
        if (matchOption(word, "--patch", &value)) {
            if (patchGiven) return misuse(line, "option '--patch' given twice");
            if (!optionValue("--patch", value, argc, argv, &i, &value, line)) return;
            if (!readPatchNumber(value, &line->patch)) {
                return misuse(line, "--patch wants a patch number (1, 2, ...), not '", value, "'");
            }
            patchGiven = true;
            continue;
        }
        if (matchOption(word, "--threads", &value)) {
            if (line->threads != 0) return misuse(line, "option '--threads' given twice");
            if (!optionValue("--threads", value, argc, argv, &i, &value, line)) return;
            if (!readThreadCount(value, &line->threads)) {
                return misuse(line, "--threads wants a number of threads, 1 to 8, not '", value, "'");
            }
            continue;
        }
        if (matchOption(word, "--up", &value)) {
            if (upGiven) return misuse(line, "option '--up' given twice");
            if (!optionValue("--up", value, argc, argv, &i, &value, line)) return;
            if (std::strcmp(value, "z") != 0 && std::strcmp(value, "view") != 0) {
                return misuse(line, "--up wants z or view, not '", value, "'");
            }
            line->modelZUp = value[0] == 'z';
            upGiven = true;
            continue;
        }
        if (program == Program::Viewer && matchOption(word, "--output-dir", &value)) {
            if (!optionValue("--output-dir", value, argc, argv, &i, &value, line)) return;
            if (value[0] == '\0') return misuse(line, "option '--output-dir' needs a directory");
            line->outputDirectory = value;
            continue;
        }
        if (program == Program::Viewer && matchOption(word, "--in-documents", &value)) {
            if (value) return misuse(line, "option '", word, "' takes no value");
            line->inDocuments = true;
            continue;
        }
        if (program == Program::Replay && matchOption(word, "--net", &value)) {
            if (line->netPath) return misuse(line, "option '--net' given twice");
            if (!optionValue("--net", value, argc, argv, &i, &value, line)) return;
            if (value[0] == '\0') return misuse(line, "option '--net' needs a file name");
            line->netPath = value;
            continue;
        }
        return misuse(line, "unknown option '", word, "'");
    }

    if (program == Program::Viewer) {
        if (operandCount == 1) line->netPath = operands[0];
        if (patchGiven && !line->netPath) return misuse(line, "--patch needs a FILE to open");
        if (line->inDocuments && line->outputDirectory) {
            return misuse(line, "--output-dir and --in-documents name two places; give one");
        }
        return;
    }
    if (operandCount == 0) return misuse(line, "missing SCRIPT");
    line->scriptPath = operands[0];
    line->outputDirectory = operands[1];
    if (patchGiven && !line->netPath) return misuse(line, "--patch needs --net FILE");
}

CommandLineReply commandLineReply(Program program, const CommandLine& line) {
    const char* name = programName(program);
    switch (line.action) {
    case CommandAction::ShowHelp:
        if (program == Program::Viewer) {
            std::snprintf(replyText, sizeof replyText, "%s\n%s%s%s", usageLine(program),
                          kViewerHelpStart, controlsText(), kViewerHelpEnd);
        } else {
            std::snprintf(replyText, sizeof replyText, "%s\n%s", usageLine(program), kReplayHelp);
        }
        return {replyText, true, 0};
    case CommandAction::ShowVersion:
        std::snprintf(replyText, sizeof replyText, "%s %s\n", name, kProgramVersion);
        return {replyText, true, 0};
    case CommandAction::Misused:
    case CommandAction::Run:
        break;
    }
    std::snprintf(replyText, sizeof replyText, "%s: %s\n%s\nTry '%s --help' for more information.\n",
                  name, line.problem, usageLine(program), name);
    return {replyText, false, 2};
}

namespace {

bool tellOnTerminal(const char* text, bool toStandardOutput) {
    FILE* stream = toStandardOutput ? stdout : stderr;
    return std::fputs(text, stream) >= 0 && std::fflush(stream) == 0;
}

// A problem with its line end, or "bezier: " before it.
char problemText[sizeof NetProblem::text + sizeof PlaceProblem::text + 16];

}  // namespace

const StartUpWords kTerminalWords = {tellOnTerminal, true};

int answerCommandLine(Program program, const CommandLine& line, const StartUpWords& words) {
    if (line.action != CommandAction::Run) {
        const CommandLineReply reply = commandLineReply(program, line);
        // Help or version that did not reach its reader is a failure, said where it can be.
        if (!words.tell(reply.text, reply.toStandardOutput) && reply.toStandardOutput) {
            if (words.sayUnwrittenReply) {
                const int reason = errno;
                std::snprintf(problemText, sizeof problemText, "%s: cannot write the %s: %s\n", programName(program),
                              line.action == CommandAction::ShowHelp ? "help" : "version", std::strerror(reason));
                words.tell(problemText, false);
            }
            return 1;
        }
        return reply.exitStatus;
    }
    modelFileZUp = line.modelZUp;
    if (line.netPath && !openNetDocument(line.netPath, line.patch, &netProblem)) {
        std::snprintf(problemText, sizeof problemText, "%s\n", netProblem.text);
        words.tell(problemText, false);
        return 2;
    }
    // After the net file: a relative FILE names a file where the program started.
    if (program == Program::Viewer && !enterOutputPlace(line, &placeProblem)) {
        std::snprintf(problemText, sizeof problemText, "bezier: %s\n", placeProblem.text);
        words.tell(problemText, false);
        return 2;
    }
    useWorkerThreads(line.threads != 0 ? line.threads : defaultWorkerThreadCount());
    return -1;
}

int startFromCommandLine(Program program, int argc, const char* const* argv, CommandLine* line) {
    parseCommandLine(program, argc, argv, line);
    return answerCommandLine(program, *line, kTerminalWords);
}

// Words are written one after another into storage, each with its terminator. The stated size
// suffices because quoting never lengthens a word, and each terminator is paid for by a separator
// or by the input's own end: "a b" is 3 characters and needs 4 bytes.
int splitWindowsCommandLine(const char* commandLine, char* storage, size_t storageSize,
                            const char** words, int maxWords) {
    const char* c = commandLine;
    size_t used = 0;
    int count = 0;
    bool roomLeft = true;
    // When storage is full, bytes are dropped and the shortage is remembered, so parsing goes on
    // to the end of the word and the check there reports it.
    auto put = [&](char byte) {
        if (used == storageSize) roomLeft = false;
        else storage[used++] = byte;
    };
    for (;;) {
        while (*c == ' ' || *c == '\t') ++c;
        if (*c == '\0') return count;
        // Tested only once another word has begun, so exactly maxWords words with trailing blanks
        // still succeed.
        if (count == maxWords) return -1;
        words[count++] = storage + used;
        bool quoted = false;
        // Quoting can start or stop inside a word without ending it, and an unclosed quote runs to
        // the end of the line. A bare pair of quotes passes through here without storing a byte
        // and leaves an empty word.
        while (*c != '\0' && (quoted || (*c != ' ' && *c != '\t'))) {
            if (*c == '\\') {
                size_t backslashes = 0;
                while (*c == '\\') {
                    ++backslashes;
                    ++c;
                }
                const bool beforeQuote = *c == '"';
                // Three backslashes and a quote store one backslash and a literal quote. Two and a
                // quote store one backslash and leave the quote for the next turn, which toggles
                // quoting. In C:\dir no quote follows, so the backslash is kept.
                for (size_t i = 0; i < (beforeQuote ? backslashes / 2 : backslashes); ++i) put('\\');
                if (beforeQuote && backslashes % 2 == 1) {
                    put('"');
                    ++c;
                }
            } else if (*c == '"') {
                // The pair stores one quote and quoting stays on, so "a""b c" is the single word
                // a"b c. Reading c[1] is in bounds because *c is not the terminator.
                if (quoted && c[1] == '"') {
                    put('"');
                    c += 2;
                } else {
                    quoted = !quoted;
                    ++c;
                }
            } else {
                put(*c++);
            }
        }
        put('\0');
        if (!roomLeft) return -1;
    }
}
