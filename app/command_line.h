#pragma once
// The command lines of the programs, read by one parser:
//   bezier [FILE] [--patch N] [--threads N] [--up z] [--output-dir DIR | --in-documents]
//   bezier-replay [--net FILE [--patch N]] [--threads N] [--up z] SCRIPT [OUTDIR]
// The usual conventions: options and operands in any order, an option's value either
// as the next word or after '=' (--patch=2), "--" ends the options, and "-" alone is an
// operand. -h (--help) and --version answer at once, whatever follows them; any other
// option given twice is a wrong command line.
//
// Nothing is copied: the paths in a CommandLine point into the argument words.

#include <cstddef>
#include <cstdint>

enum class Program : uint8_t { Viewer, Replay };

enum class CommandAction : uint8_t {
    Run,          // start the program with what the command line says
    ShowHelp,     // -h or --help
    ShowVersion,  // --version
    Misused,      // a wrong command line; `problem` says what is wrong
};

struct CommandLine {
    CommandAction action;
    const char* netPath;          // the net file to start from; null: the built-in net
    int32_t patch;                // 1-based patch of netPath to open alone; 0: every patch
    const char* scriptPath;       // bezier-replay's SCRIPT; null for the viewer
    const char* outputDirectory;  // bezier-replay's OUTDIR, the viewer's --output-dir DIR;
                                  // null: the current directory
    bool inDocuments;             // the viewer's --in-documents: the user's documents directory
    int32_t threads;              // --threads N: the threads a frame is shared by, 1 ..
                                  // kMaxWorkerThreads; 0: the default (the processors
                                  // available, at most kMaxWorkerThreads)
    bool modelZUp;                // --up z: G's file has the model's z axis up
    char problem[160];            // valid when action is Misused
};

// Reads argv[1..argc-1] (argv[0], the program's own name, is not looked at).
void parseCommandLine(Program program, int argc, const char* const* argv, CommandLine* line);

// What a program prints for any action but Run, where, and the exit status it then ends
// with: help and version on stdout with 0; a wrong command line on stderr with 2 (the
// problem, the usage line and a pointer to --help).
struct CommandLineReply {
    const char* text;
    bool toStandardOutput;
    int exitStatus;
};
CommandLineReply commandLineReply(Program program, const CommandLine& line);

// How a program tells the user what it says before it runs: the reply to --help,
// --version or a wrong command line, and a net file or a place for the files it cannot use.
struct StartUpWords {
    // Shows `text` on stdout (toStandardOutput) or stderr, or as the platform shows such
    // text; false when it did not reach the user (a full disk, a closed pipe).
    bool (*tell)(const char* text, bool toStandardOutput);
    // True: help or version that did not reach stdout is said on stderr, with the
    // system's reason (errno).
    bool sayUnwrittenReply;
};

// The terminal's: stdout and stderr.
extern const StartUpWords kTerminalWords;

// The start-up of every program, once its command line is read: tells the reply to
// --help, --version or a wrong line, opens the net file the line names (telling the
// problem when it cannot) and, for the viewer, moves into the directory its files are to
// go to (app/output_place.h); then starts the threads frames are shared by (one in a
// build without threads: the Windows program, the web page). Returns -1 when the program is to run on, or else the exit
// status to end with at once (1 when help or version could not be told).
int answerCommandLine(Program program, const CommandLine& line, const StartUpWords& words);

// For the programs with a terminal's stdout and stderr (all but the Windows program):
// parses the command line, then answers it on the terminal.
int startFromCommandLine(Program program, int argc, const char* const* argv, CommandLine* line);

// Splits a Windows command line (WinMain's, without the program name) into words as the
// Microsoft C runtime does: words are separated by spaces and tabs; "..." quotes spaces;
// 2n backslashes before a quote give n backslashes and the quote opens or closes quoting,
// 2n+1 give n backslashes and a literal quote; "" inside quotes is a literal quote; other
// backslashes are plain characters. The words are written into `storage`, which needs
// strlen(commandLine) + 1 bytes; returns their number, or -1 when more than `maxWords`
// words or more than `storageSize` bytes would be needed.
int splitWindowsCommandLine(const char* commandLine, char* storage, size_t storageSize,
                            const char** words, int maxWords);
