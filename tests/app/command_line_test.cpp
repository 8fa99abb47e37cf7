#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/version.h"

namespace {

using Words = std::vector<std::string>;

// Puts a program name in front of the words, as argv[0], so callers list only the arguments. The
// array has no null pointer after its last word, so the parser must go by the count. The array
// dies on return but the words belong to the caller; callers that read paths from the result keep
// the words alive meanwhile, in a case table or within the same full expression.
CommandLine parse(Program program, const Words& arguments) {
    std::vector<const char*> argv{program == Program::Viewer ? "bezier" : "bezier-replay"};
    for (const std::string& word : arguments) argv.push_back(word.c_str());
    CommandLine line;
    parseCommandLine(program, static_cast<int>(argv.size()), argv.data(), &line);
    return line;
}

// Building a std::string from a null pointer is undefined, so null becomes a visible word here. It
// also keeps "not given" distinct from an empty string in the comparisons.
std::string orNone(const char* text) { return text ? text : "(none)"; }

TEST(CommandLine, AcceptedLinesGiveTheirFilesAndPatch) {
    struct Case {
        Program program;
        Words arguments;
        std::string net, script, outputDirectory;
        int32_t patch;  // 0: every patch
        int32_t threads = 0;  // 0: the default
    };
    const Case cases[] = {
        {Program::Viewer, {}, "(none)", "(none)", "(none)", 0},
        {Program::Viewer, {"teapot.bpt"}, "teapot.bpt", "(none)", "(none)", 0},
        {Program::Viewer, {"teapot.bpt", "--patch", "12"}, "teapot.bpt", "(none)", "(none)", 12},
        {Program::Viewer, {"--patch=2147483647", "teapot.bpt"}, "teapot.bpt", "(none)", "(none)",
         2147483647},
        {Program::Viewer, {"--", "--patch"}, "--patch", "(none)", "(none)", 0},
        {Program::Viewer, {"-"}, "-", "(none)", "(none)", 0},
        {Program::Replay, {"s.txt"}, "(none)", "s.txt", "(none)", 0},
        {Program::Replay, {"s.txt", "out"}, "(none)", "s.txt", "out", 0},
        {Program::Viewer, {"--output-dir", "d", "a.bpt"}, "a.bpt", "(none)", "d", 0},
        {Program::Viewer, {"--output-dir=-d"}, "(none)", "(none)", "-d", 0},
        {Program::Replay, {"--net", "n.bpt", "--patch", "3", "s.txt", "out"}, "n.bpt", "s.txt",
         "out", 3},
        {Program::Replay, {"s.txt", "--net=n.bpt", "out", "--patch=007"}, "n.bpt", "s.txt", "out",
         7},
        {Program::Replay, {"--net", "--patch", "s.txt"}, "--patch", "s.txt", "(none)", 0},
        {Program::Replay, {"--", "-s.txt", "--net"}, "(none)", "-s.txt", "--net", 0},
        {Program::Viewer, {"--threads", "1", "a.bpt"}, "a.bpt", "(none)", "(none)", 0, 1},
        {Program::Viewer, {"--threads=8"}, "(none)", "(none)", "(none)", 0, 8},
        {Program::Replay, {"s.txt", "--threads", "3"}, "(none)", "s.txt", "(none)", 0, 3},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.program, c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ASSERT_EQ(line.action, CommandAction::Run) << line.problem;
        EXPECT_EQ(orNone(line.netPath), c.net);
        EXPECT_EQ(orNone(line.scriptPath), c.script);
        EXPECT_EQ(orNone(line.outputDirectory), c.outputDirectory);
        EXPECT_EQ(line.patch, c.patch);
        EXPECT_EQ(line.threads, c.threads);
    }
}

TEST(CommandLine, WrongLinesSayWhatIsWrong) {
    struct Case {
        Program program;
        Words arguments;
        std::string problem;
    };
    const Case cases[] = {
        {Program::Viewer, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {Program::Viewer, {"-x", "--help"}, "unknown option '-x'"},
        {Program::Viewer, {"--helpme"}, "unknown option '--helpme'"},
        {Program::Viewer, {"--net", "n.bpt"}, "unknown option '--net'"},
        {Program::Viewer, {"a.bpt", "b.bpt"}, "unexpected argument 'b.bpt'"},
        {Program::Viewer, {""}, "empty FILE"},
        {Program::Viewer, {"--patch", "2"}, "--patch needs a FILE to open"},
        {Program::Viewer, {"a.bpt", "--patch"}, "option '--patch' needs a value"},
        {Program::Viewer, {"a.bpt", "--patch", "0"}, "--patch wants a patch number (1, 2, ...), not '0'"},
        {Program::Viewer, {"a.bpt", "--patch=-1"}, "--patch wants a patch number (1, 2, ...), not '-1'"},
        {Program::Viewer, {"a.bpt", "--patch=2x"}, "--patch wants a patch number (1, 2, ...), not '2x'"},
        {Program::Viewer, {"a.bpt", "--patch="}, "--patch wants a patch number (1, 2, ...), not ''"},
        {Program::Viewer, {"a.bpt", "--patch", "2147483648"},
         "--patch wants a patch number (1, 2, ...), not '2147483648'"},
        {Program::Viewer, {"--version=2"}, "option '--version=2' takes no value"},
        {Program::Viewer, {"-hx"}, "unknown option '-hx'"},
        {Program::Viewer, {"--output-dir"}, "option '--output-dir' needs a value"},
        {Program::Viewer, {"--output-dir="}, "option '--output-dir' needs a directory"},
        {Program::Viewer, {"--in-documents=yes"}, "option '--in-documents=yes' takes no value"},
        {Program::Viewer, {"--in-documents", "--output-dir", "d"},
         "--output-dir and --in-documents name two places; give one"},
        {Program::Replay, {"--in-documents", "s.txt"}, "unknown option '--in-documents'"},
        {Program::Replay, {"--output-dir", "d", "s.txt"}, "unknown option '--output-dir'"},
        {Program::Replay, {}, "missing SCRIPT"},
        {Program::Replay, {"--net", "n.bpt"}, "missing SCRIPT"},
        {Program::Replay, {"s.txt", "out", "extra"}, "unexpected argument 'extra'"},
        {Program::Replay, {"s.txt", ""}, "empty OUTDIR"},
        {Program::Replay, {"s.txt", "--patch", "2"}, "--patch needs --net FILE"},
        {Program::Replay, {"s.txt", "--net"}, "option '--net' needs a value"},
        {Program::Replay, {"s.txt", "--net="}, "option '--net' needs a file name"},
        {Program::Viewer, {"a.bpt", "--patch", "1", "--patch", "2"}, "option '--patch' given twice"},
        {Program::Viewer, {"a.bpt", "--patch=1", "--patch=1"}, "option '--patch' given twice"},
        {Program::Replay, {"--net", "a.bpt", "--net", "b.bpt", "s.txt"}, "option '--net' given twice"},
        {Program::Replay, {"--net=a.bpt", "s.txt", "--net=a.bpt"}, "option '--net' given twice"},
        {Program::Viewer, {"--threads", "0"}, "--threads wants a number of threads, 1 to 8, not '0'"},
        {Program::Viewer, {"--threads=9"}, "--threads wants a number of threads, 1 to 8, not '9'"},
        {Program::Replay, {"s.txt", "--threads", "two"}, "--threads wants a number of threads, 1 to 8, not 'two'"},
        {Program::Replay, {"s.txt", "--threads"}, "option '--threads' needs a value"},
        {Program::Replay, {"--threads=2", "s.txt", "--threads=2"}, "option '--threads' given twice"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.program, c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(line.action, CommandAction::Misused);
        EXPECT_EQ(std::string(line.problem), c.problem);
    }
}

TEST(CommandLine, HelpAndVersionAnswerAtOnceWhateverFollows) {
    // Words are taken from left to right and help or version ends the scan: the unknown option
    // after --help is never reached, whereas "--bad" before "-h" below is refused first.
    EXPECT_EQ(parse(Program::Viewer, {"a.bpt", "--help", "--frobnicate"}).action,
              CommandAction::ShowHelp);
    EXPECT_EQ(parse(Program::Viewer, {"--version", "--help"}).action, CommandAction::ShowVersion);
    // Replay normally needs a SCRIPT; help must win before that missing argument is noticed.
    EXPECT_EQ(parse(Program::Replay, {"--help"}).action, CommandAction::ShowHelp);
    EXPECT_EQ(parse(Program::Viewer, {"--bad", "-h"}).action, CommandAction::Misused);
    EXPECT_EQ(parse(Program::Viewer, {"a.bpt", "-h", "--bad"}).action, CommandAction::ShowHelp);
    EXPECT_EQ(parse(Program::Replay, {"-h"}).action, CommandAction::ShowHelp);
    // The table of accepted lines has no column for this flag, so it is checked here; it is valid
    // without a FILE.
    EXPECT_TRUE(parse(Program::Viewer, {"--in-documents"}).inDocuments);
    EXPECT_EQ(parse(Program::Replay, {"s.txt", "--version", "a", "b"}).action,
              CommandAction::ShowVersion);
    // After "--" they are names like any other.
    EXPECT_EQ(orNone(parse(Program::Viewer, {"--", "--help"}).netPath), "--help");
}

TEST(CommandLine, RepliesGoWhereConventionSaysWithTheirExitStatus) {
    const CommandLineReply misused =
        commandLineReply(Program::Replay, parse(Program::Replay, {"--bad"}));
    EXPECT_FALSE(misused.toStandardOutput);
    EXPECT_EQ(misused.exitStatus, 2);
    EXPECT_EQ(std::string(misused.text),
              "bezier-replay: unknown option '--bad'\n"
              "usage: bezier-replay [--net FILE [--patch N]] [--threads N] [--up z] SCRIPT [OUTDIR]\n"
              "Try 'bezier-replay --help' for more information.\n");

    // The version is the project's, configured into the build: x.y.z.
    int major = 0, minor = 0, patch = 0, length = -1;
    EXPECT_EQ(std::sscanf(kProgramVersion, "%d.%d.%d%n", &major, &minor, &patch, &length), 3);
    EXPECT_EQ(length, static_cast<int>(std::strlen(kProgramVersion))) << kProgramVersion;
    const CommandLineReply version =
        commandLineReply(Program::Viewer, parse(Program::Viewer, {"--version"}));
    EXPECT_TRUE(version.toStandardOutput);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(std::string(version.text), std::string("bezier ") + kProgramVersion + "\n");

    // Help gives the usage, the controls (viewer) and every file the program writes.
    struct HelpCase {
        Program program;
        std::vector<std::string> mentions;
    };
    const HelpCase helps[] = {
        {Program::Viewer,
         {"usage: bezier [FILE] [--patch N] [--threads N] [--up z] [--output-dir DIR | --in-documents]\n", controlsText(),
          "surface.3ds", "surface.bpt", "surface.png", "surface.glb", "-h, --help"}},
        {Program::Replay,
         {"usage: bezier-replay [--net FILE [--patch N]] [--threads N] [--up z] SCRIPT [OUTDIR]\n", "NAME.bgra",
          "NAME.png", "NAME.3ds", "surface.3ds", "surface.bpt", "surface.png", "surface.glb",
          "-h, --help"}},
    };
    for (const HelpCase& c : helps) {
        const CommandLineReply help = commandLineReply(c.program, parse(c.program, {"--help"}));
        EXPECT_TRUE(help.toStandardOutput);
        EXPECT_EQ(help.exitStatus, 0);
        const std::string text = help.text;
        EXPECT_EQ(text.rfind(c.mentions[0], 0), 0u) << text;
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(text.find(mention), std::string::npos) << mention;
        }
        EXPECT_EQ(text.back(), '\n');
    }
}

// Windows command lines, split as the Microsoft C runtime splits them.
TEST(WindowsCommandLine, SplitsAsTheCRuntimeDoes) {
    struct Case {
        std::string line;
        Words words;
    };
    // Backslashes are special only before a quote. An even run gives half as many backslashes and
    // the quote opens or closes quoting: four and a quote give two. An odd run also halves, but
    // the quote becomes a literal character: three and a quote give one backslash and a quote.
    // Inside quotes, a doubled quote gives one literal quote and quoting goes on, so the blanks
    // after ab" stay in the word. Quotes may open mid-word, an empty pair makes an empty word, and
    // an unclosed quote runs to the end.
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"teapot.bpt --patch 2", {"teapot.bpt", "--patch", "2"}},
        {"\"a b c\" d e", {"a b c", "d", "e"}},
        {"\"ab\\\"c\" \"\\\\\" d", {"ab\"c", "\\", "d"}},
        {"a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
        {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
        {"a\"b\"\" c d", {"ab\" c d"}},
        {"\"C:\\My Nets\\teapot.bpt\"", {"C:\\My Nets\\teapot.bpt"}},
        {"\"\" x", {"", "x"}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both limits exceed what any row needs; a longer row added without raising them would
        // come back as -1 and fail the count check.
        char storage[64];
        const char* words[8];
        const int count = splitWindowsCommandLine(c.line.c_str(), storage, sizeof storage, words, 8);
        // Must be an ASSERT: the loop below indexes both lists by count, and a count that is too
        // large would read past the expected words.
        ASSERT_EQ(count, static_cast<int>(c.words.size()));
        for (int i = 0; i < count; ++i) EXPECT_EQ(std::string(words[i]), c.words[i]);
    }
}

TEST(WindowsCommandLine, RefusesWhatDoesNotFitAndWritesNoFurther) {
    char storage[8];
    const char* words[2];
    // "abcd efgh" needs 10 bytes; given 7, storage[7] lies beyond what it may write.
    storage[7] = '#';
    // Two words fit the two slots, so only the byte limit can cause this refusal.
    EXPECT_EQ(splitWindowsCommandLine("abcd efgh", storage, 7, words, 2), -1);
    EXPECT_EQ(storage[7], '#');
    // The reverse case: three one-letter words with their terminators take 6 of the 8 bytes, so
    // the third word is refused for want of a slot.
    EXPECT_EQ(splitWindowsCommandLine("a b c", storage, sizeof storage, words, 2), -1);
    // Both limits are met exactly, 4 + 4 bytes and two words, which shows that a full buffer is
    // still accepted.
    EXPECT_EQ(splitWindowsCommandLine("abc def", storage, sizeof storage, words, 2), 2);
    EXPECT_EQ(std::string(words[1]), "def");  // exactly the 8 bytes
}

}  // namespace

// The start-up's words go where the program tells them; help that does not reach stdout
// ends with 1, said on stderr where the program says such failures (the terminal's).
namespace told {
std::vector<std::pair<std::string, bool>> texts;
bool stdoutWorks = true;
bool tell(const char* text, bool toStandardOutput) {
    texts.emplace_back(text, toStandardOutput);
    return !toStandardOutput || stdoutWorks;
}
}  // namespace told

TEST(CommandLine, TheStartUpAnswersThroughTheProgramsWords) {
    const struct {
        Words arguments;
        bool stdoutWorks, sayUnwritten;
        int status;
        std::vector<bool> toStandardOutput;  // of each text told
        std::string lastStart;               // how the last text told starts
    } cases[] = {
        {{"--version"}, true, false, 0, {true}, "bezier "},
        {{"--help"}, false, false, 1, {true}, "usage: bezier "},
        {{"--help"}, false, true, 1, {true, false}, "bezier: cannot write the help: "},
        {{"--bogus"}, true, true, 2, {false}, "bezier: unknown option '--bogus'\n"},
        {{"no/such/dir/net.bpt"}, true, true, 2, {false}, ""},
        {{}, true, true, -1, {}, ""},
    };
    for (const auto& c : cases) {
        told::texts.clear();
        told::stdoutWorks = c.stdoutWorks;
        const CommandLine line = parse(Program::Viewer, c.arguments);
        const StartUpWords words = {told::tell, c.sayUnwritten};
        EXPECT_EQ(answerCommandLine(Program::Viewer, line, words), c.status) << c.arguments.size();
        ASSERT_EQ(told::texts.size(), c.toStandardOutput.size());
        for (size_t i = 0; i < told::texts.size(); ++i) EXPECT_EQ(told::texts[i].second, c.toStandardOutput[i]);
        if (told::texts.empty()) continue;
        const std::string& last = told::texts.back().first;
        EXPECT_EQ(last.compare(0, c.lastStart.size(), c.lastStart), 0) << last;
        EXPECT_EQ(last.back(), '\n');
    }
}
