#include "platform/headless/replay_script.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/headless/file_calls.h"
#include "platform/headless/output_names.h"

namespace {

// What follows a command word. The value decides how many words are required, how a missing one is
// named in the message, which parser reads them and whether shift and ctrl may follow.
enum class Arguments : uint8_t { kNone, kPosition, kWheel, kKey, kPasses, kName };

struct CommandForm {
    const char* word;
    ScriptCommand command;
    Arguments arguments;
    const char* usage;  // shown with a missing or extra argument
};

// parseScriptLine compares the words exactly, so "Move" is unknown. The words must stay distinct,
// because its search keeps the last match. A new command that is not a window message must also be
// added to isMessageCommand.
constexpr CommandForm kCommandForms[] = {
    {"move", ScriptCommand::kMove, Arguments::kPosition, "move X Y [shift] [ctrl]"},
    {"ldown", ScriptCommand::kLeftDown, Arguments::kPosition, "ldown X Y [shift] [ctrl]"},
    {"lup", ScriptCommand::kLeftUp, Arguments::kPosition, "lup X Y [shift] [ctrl]"},
    {"rdown", ScriptCommand::kRightDown, Arguments::kPosition, "rdown X Y [shift] [ctrl]"},
    {"rup", ScriptCommand::kRightUp, Arguments::kPosition, "rup X Y [shift] [ctrl]"},
    {"mdown", ScriptCommand::kMiddleDown, Arguments::kPosition, "mdown X Y [shift] [ctrl]"},
    {"mup", ScriptCommand::kMiddleUp, Arguments::kPosition, "mup X Y [shift] [ctrl]"},
    {"wheel", ScriptCommand::kWheel, Arguments::kWheel, "wheel X Y DELTA [shift] [ctrl]"},
    {"key", ScriptCommand::kKey, Arguments::kKey, "key K"},
    {"close", ScriptCommand::kClose, Arguments::kNone, "close"},
    {"idle", ScriptCommand::kIdle, Arguments::kPasses, "idle N"},
    {"shot", ScriptCommand::kShot, Arguments::kName, "shot NAME"},
    {"keep", ScriptCommand::kKeep, Arguments::kName, "keep NAME"},
};

// The words a mouse line may end in, for the keys held during it.
struct HeldWord {
    const char* word;
    // One bit per word: parseHeldWords combines them with OR and finds a repeat by testing the
    // bit.
    uint8_t held;
};
constexpr HeldWord kHeldWords[] = {{"shift", kScriptShift}, {"ctrl", kScriptControl}};

// The script's bytes, plus one so that a file past the limit is noticed.
char scriptText[kMaxScriptBytes + 1];

// Up to 7 words: the longest line, wheel X Y DELTA shift ctrl, and one extra to report.
constexpr int kMaxWords = 7;

// The words are views into the line's text, not copies, so they are valid only as long as that
// text is.
struct Words {
    int count;
    std::string_view word[kMaxWords];
};

// A carriage return is not a separator, so a stray one stays in its word and shows up in the
// message as \x0D.
bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

// A '#' starts a comment even inside a word: "shot a#b" is read as "shot a".
void splitWords(std::string_view text, Words* words) {
    const size_t comment = text.find('#');
    if (comment != std::string_view::npos) text = text.substr(0, comment);
    words->count = 0;
    size_t i = 0;
    // Words past the seventh are dropped. That hides no fault: the longest valid line has six
    // words, so the seventh is already an extra one to report.
    while (i < text.size() && words->count < kMaxWords) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        // Separators at the end of the line leave i equal to start, and no empty word is stored.
        // parseName relies on this when it looks at word[0].
        if (i > start) words->word[words->count++] = text.substr(start, i - start);
    }
}

// Marks the line as faulty and formats the reason, cut to the size of the buffer. A second call
// would replace the first reason, so callers return at once.
void setProblem(ParsedLine* parsed, const char* format, ...) {
    parsed->kind = ParsedLine::kProblem;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(parsed->problem, sizeof parsed->problem, format, arguments);
    va_end(arguments);
}

// A word as it can be shown in a message: quoted, at most 40 characters, and with every
// byte that is not printable ASCII (a stray carriage return, say) written as \xHH.
struct QuotedWord {
    // The worst case is 40 escapes of 4 characters, two quotes, three dots and the terminator: 166
    // of the 168 bytes.
    char text[40 * 4 + 8];
};

// Returned by value, so a caller can pass quote(word).text straight to setProblem: the temporary
// lives until that call has finished.
QuotedWord quote(std::string_view word) {
    QuotedWord quoted{};
    int out = 0;
    quoted.text[out++] = '"';
    const size_t shown = word.size() > 40 ? 40 : word.size();
    for (size_t i = 0; i < shown; ++i) {
        // Where char is signed, a byte such as 0xFF would otherwise reach the format as a negative
        // int and print eight hex digits instead of two, moving `out` past what was written.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // The quote and the backslash are escaped too, so the word a"b shows as "a\x22b" and its
        // end stays clear.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            quoted.text[out++] = static_cast<char>(c);
        } else {
            // The limit of 5 is the four characters of the escape and a terminator, which the next
            // character overwrites.
            out += std::snprintf(quoted.text + out, 5, "\\x%02X", c);
        }
    }
    if (shown < word.size()) {
        quoted.text[out++] = '.';
        quoted.text[out++] = '.';
        quoted.text[out++] = '.';
    }
    quoted.text[out++] = '"';
    quoted.text[out] = '\0';
    return quoted;
}

// Reads a decimal (optionally negative) or 0x hexadecimal integer. Values far beyond
// every range are held at a cap, so the range check after it still rejects them.
bool parseNumber(std::string_view word, int64_t* value) {
    // At the cap, one more hexadecimal digit gives at most 2^44 + 15, far inside int64_t, so the
    // multiplication below cannot overflow however long the word is.
    constexpr int64_t kCap = int64_t{1} << 40;
    bool negative = false;
    int base = 10;
    // "0x" alone fails this size test, is read as decimal and is refused at the 'x'. So is
    // "-0x10", since a minus sign goes with decimal only.
    if (word.size() > 2 && word[0] == '0' && word[1] == 'x') {
        base = 16;
        word.remove_prefix(2);
    } else if (!word.empty() && word[0] == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    // A lone "-" has nothing left after its sign.
    if (word.empty()) return false;
    int64_t magnitude = 0;
    for (const char c : word) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        magnitude = magnitude * base + digit;
        // Capped inside the loop rather than by leaving it, so the remaining characters are still
        // checked: a long run of digits ending in 'z' is not a number.
        if (magnitude > kCap) magnitude = kCap;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

// One numeric argument in lo..hi; on a problem, says which argument and why.
bool parseRanged(std::string_view word, const char* what, int64_t lo, int64_t hi,
                 int64_t* value, ParsedLine* parsed) {
    if (!parseNumber(word, value)) {
        setProblem(parsed, "%s %s is not a number (decimal, or hexadecimal with 0x)", what,
                   quote(word).text);
        return false;
    }
    // Both ends of the range are allowed.
    if (*value < lo || *value > hi) {
        setProblem(parsed, "%s %s is out of range %lld..%lld", what, quote(word).text,
                   static_cast<long long>(lo), static_cast<long long>(hi));
        return false;
    }
    return true;
}

// [ctrl+][shift+]K, the prefixes in either order: K is a number 0..255 or a key name.
bool parseKey(std::string_view word, uint32_t* key, uint8_t* held, ParsedLine* parsed) {
    std::string_view rest = word;
    *held = 0;
    // Takes one prefix per turn: "ctrl+shift+a" sets both bits and leaves "a", which gives key
    // 0x41. The '+' is part of the prefix, so a bare "shift" is the key itself and "shift+shift"
    // is that key with shift held.
    for (;;) {
        uint8_t prefix = 0;
        if (rest.starts_with("ctrl+")) prefix = kScriptControl;
        else if (rest.starts_with("shift+")) prefix = kScriptShift;
        if (prefix == 0) break;
        if (*held & prefix) {
            setProblem(parsed, "K %s holds %s twice", quote(word).text,
                       prefix == kScriptControl ? "ctrl" : "shift");
            return false;
        }
        *held |= prefix;
        // `rest` starts with the prefix just matched, so the first '+' found is that prefix's own.
        rest.remove_prefix(rest.find('+') + 1);
    }
    if (rest.empty()) {
        setProblem(parsed, "K %s names no key after its '+'", quote(word).text);
        return false;
    }
    // Names are matched exactly and before numbers. "A" is no name, and without 0x it is no number
    // either, so it is refused.
    for (int32_t i = 0; i < kScriptKeyNameCount; ++i) {
        if (rest == kScriptKeyNames[i].word) {
            *key = kScriptKeyNames[i].key;
            return true;
        }
    }
    int64_t value = 0;
    if (!parseNumber(rest, &value)) {
        setProblem(parsed, "K %s is neither a number nor a key name (a..z, digit0..digit9, "
                   "f1..f12, esc, tab, space, home, plus, minus, ...)", quote(word).text);
        return false;
    }
    if (value < 0 || value > 255) {
        setProblem(parsed, "K %s is out of range 0..255", quote(word).text);
        return false;
    }
    *key = static_cast<uint32_t>(value);
    return true;
}

// Slash, backslash and colon are left out, so a name cannot hold a path and its files go into the
// current directory. Explicit ranges keep the answer independent of the locale.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.';
}

// The word must not be empty, and `name` needs room for kMaxNameLength characters and the
// terminator. It is written only when the whole word is valid.
bool parseName(std::string_view word, char* name, ParsedLine* parsed) {
    if (word.size() > static_cast<size_t>(kMaxNameLength)) {
        setProblem(parsed, "NAME %s is longer than %d characters", quote(word).text,
                   kMaxNameLength);
        return false;
    }
    // This also refuses "." and "..", while a dot further on, as in "a.b", is allowed.
    if (word[0] == '.') {
        setProblem(parsed, "NAME %s starts with '.'", quote(word).text);
        return false;
    }
    for (const char c : word) {
        if (!isNameCharacter(c)) {
            setProblem(parsed, "NAME %s may hold only letters, digits, '-', '_' and '.'",
                       quote(word).text);
            return false;
        }
    }
    // The view has no terminator of its own, so the copy goes by length and adds one.
    std::memcpy(name, word.data(), word.size());
    name[word.size()] = '\0';
    return true;
}

// Counts required words only; the shift and ctrl words are left to parseHeldWords.
int argumentCount(Arguments arguments) {
    switch (arguments) {
        case Arguments::kNone: return 0;
        case Arguments::kPosition: return 2;
        case Arguments::kWheel: return 3;
        default: return 1;
    }
}

// `index` counts from 0 after the command word. For "wheel 5 6" two arguments are there, so index
// 2 names DELTA as the missing one.
const char* argumentName(Arguments arguments, int index) {
    switch (arguments) {
        case Arguments::kPosition:
        case Arguments::kWheel: return index == 0 ? "X" : index == 1 ? "Y" : "DELTA";
        case Arguments::kKey: return "K";
        case Arguments::kPasses: return "N";
        default: return "NAME";
    }
}

bool isMouseForm(Arguments arguments) {
    return arguments == Arguments::kPosition || arguments == Arguments::kWheel;
}

// The shift and ctrl words after a mouse line's numbers, each at most once. False at the
// first word that is neither (or a repeat), with its index.
bool parseHeldWords(const Words& words, int first, uint8_t* held, int* wrong) {
    *held = 0;
    // `first` is the index of the word after the last number. For "move 5 6 shift shift" the loop
    // starts at word 3 and stops at word 4, the repeat.
    for (int i = first; i < words.count; ++i) {
        uint8_t found = 0;
        for (const HeldWord& candidate : kHeldWords) {
            if (words.word[i] == candidate.word) found = candidate.held;
        }
        if (found == 0 || (*held & found)) {
            *wrong = i;
            return false;
        }
        *held |= found;
    }
    return true;
}

// Relies on parseScriptLine having checked the number of words, and so indexes them directly. For
// a mouse line, line->held is already filled in by then and is left alone here.
bool parseArguments(const CommandForm& form, const Words& words, ScriptLine* line,
                    ParsedLine* parsed) {
    // These start at 0, so a position line, which reads no third number, stores a delta of 0.
    int64_t first = 0;
    int64_t second = 0;
    int64_t third = 0;
    switch (form.arguments) {
        case Arguments::kNone:
            return true;
        case Arguments::kPosition:
        case Arguments::kWheel:
            // The || stops at the first bad argument, so X is reported before Y and its message is
            // not overwritten.
            if (!parseRanged(words.word[1], "X", kMinPosition, kMaxPosition, &first, parsed) ||
                !parseRanged(words.word[2], "Y", kMinPosition, kMaxPosition, &second, parsed)) {
                return false;
            }
            // A wheel message has 16 signed bits for the delta, hence this range.
            if (form.arguments == Arguments::kWheel &&
                !parseRanged(words.word[3], "DELTA", INT16_MIN, INT16_MAX, &third, parsed)) {
                return false;
            }
            line->x = static_cast<int32_t>(first);
            line->y = static_cast<int32_t>(second);
            line->delta = static_cast<int32_t>(third);
            return true;
        case Arguments::kKey:
            return parseKey(words.word[1], &line->key, &line->held, parsed);
        case Arguments::kPasses:
            // The upper bound is INT32_MAX, so the cast below loses nothing. Zero passes are
            // accepted.
            if (!parseRanged(words.word[1], "N", 0, INT32_MAX, &first, parsed)) return false;
            line->passes = static_cast<int32_t>(first);
            return true;
        case Arguments::kName:
            if (!parseName(words.word[1], line->name, parsed)) return false;
            // Checked on every platform, so that a script means the same everywhere.
            if (isWindowsDeviceName(line->name)) {
                setProblem(parsed,
                           "NAME %s is a device on Windows, not a file (con, prn, aux, nul, "
                           "com0-com9 and lpt0-lpt9 are, with any extension)",
                           quote(words.word[1]).text);
                return false;
            }
            return true;
    }
    // Each case above returns, so this is reached only by a value outside the enum.
    return false;
}

// Formats from the start of `out`, cut to `size` with the terminator included. The result is the
// length the full text needs, which can be more than was stored.
int appendText(char* out, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(out, size, format, arguments);
    va_end(arguments);
    return written;
}

}  // namespace

void parseScriptLine(std::string_view text, ParsedLine* parsed) {
    // loadScript passes the same ParsedLine for each line, so everything from the line before is
    // reset first. A line with no words simply stays kBlank.
    parsed->kind = ParsedLine::kBlank;
    parsed->command = ScriptLine{};
    parsed->problem[0] = '\0';
    Words words;
    splitWords(text, &words);
    if (words.count == 0) return;

    const CommandForm* form = nullptr;
    for (const CommandForm& candidate : kCommandForms) {
        if (words.word[0] == candidate.word) form = &candidate;
    }
    if (form == nullptr) {
        setProblem(parsed, "unknown command %s", quote(words.word[0]).text);
        return;
    }
    const int wanted = argumentCount(form->arguments);
    // The word count is checked before any value, so a line with too few words is told its usage
    // even when a number in it is bad too.
    if (words.count - 1 < wanted) {
        setProblem(parsed, "missing %s: expected \"%s\"",
                   argumentName(form->arguments, words.count - 1), form->usage);
        return;
    }
    // Filled in here and copied over only at the end, so a faulty line leaves parsed->command at
    // its defaults.
    ScriptLine line{};
    line.command = form->command;
    // The first word past the required ones, reported for forms that take no held words: for
    // "close now", wanted is 0 and word 1, "now", is the extra. On a mouse line parseHeldWords
    // replaces it with the index of the word it refuses.
    int wrong = wanted + 1;
    if (words.count - 1 > wanted &&
        (!isMouseForm(form->arguments) || !parseHeldWords(words, wanted + 1, &line.held, &wrong))) {
        setProblem(parsed, "extra argument %s: expected \"%s\"", quote(words.word[wrong]).text,
                   form->usage);
        return;
    }
    if (!parseArguments(*form, words, &line, parsed)) return;
    parsed->kind = ParsedLine::kCommand;
    parsed->command = line;
}

// Tests for the exceptions, so a command added to the enum counts as a message unless it is listed
// here, and then scriptMessage needs a case for it.
bool isMessageCommand(ScriptCommand command) {
    return command != ScriptCommand::kIdle && command != ScriptCommand::kShot &&
           command != ScriptCommand::kKeep;
}

ShellMessage scriptMessage(const ScriptLine& line, WindowHandle window) {
    ShellMessage message{window, 0, 0, 0};
    switch (line.command) {
        case ScriptCommand::kMove: message.message = kWmMouseMove; break;
        case ScriptCommand::kLeftDown: message.message = kWmLButtonDown; break;
        case ScriptCommand::kLeftUp: message.message = kWmLButtonUp; break;
        case ScriptCommand::kRightDown: message.message = kWmRButtonDown; break;
        case ScriptCommand::kRightUp: message.message = kWmRButtonUp; break;
        case ScriptCommand::kMiddleDown: message.message = kWmMButtonDown; break;
        case ScriptCommand::kMiddleUp: message.message = kWmMButtonUp; break;
        case ScriptCommand::kWheel: message.message = kWmMouseWheel; break;
        // A key message carries only the key code. Keys held with it stay in line.held and do not
        // appear in the message.
        case ScriptCommand::kKey:
            message.message = kWmKeyDown;
            message.wParam = line.key;
            return message;
        case ScriptCommand::kClose: message.message = kWmClose; return message;
        default: return message;  // not a message; never asked for
    }
    // Windows says in a mouse message which of these keys are held.
    const uint32_t keyFlags = ((line.held & kScriptShift) ? kMkShift : 0u) |
                              ((line.held & kScriptControl) ? kMkControl : 0u);
    // A wheel message shares wParam between the delta and the key flags; the other mouse messages
    // carry the flags alone.
    message.wParam = line.command == ScriptCommand::kWheel ? packWheel(line.delta, keyFlags) : keyFlags;
    message.lParam = packPosition(line.x, line.y);
    return message;
}

// When this returns false, `script` may hold the commands before the faulty line, so it must not
// be run. `problem` is written only on failure. An empty file is a valid script with no commands.
bool loadScript(const char* path, ReplayScript* script, ScriptProblem* problem) {
    script->count = 0;
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_BINARY);
    if (file < 0) {
        appendText(problem->text, sizeof problem->text, "%s: cannot read: %s", path,
                   std::strerror(errno));
        return false;
    }
    int64_t size = 0;
    // read may return less than asked for, so it is repeated until the end of the file or a full
    // buffer. A full buffer means one byte more than the limit, which the size check below
    // refuses; a file of exactly the limit passes.
    while (size < static_cast<int64_t>(sizeof scriptText)) {
        const ssize_t got = read(file, scriptText + size, sizeof scriptText - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The message is made before close, which could change errno.
            appendText(problem->text, sizeof problem->text, "%s: cannot read: %s", path,
                       std::strerror(errno));
            close(file);
            return false;
        }
        if (got == 0) break;
        size += got;
    }
    close(file);
    if (size > kMaxScriptBytes) {
        appendText(problem->text, sizeof problem->text,
                   "%s: the script is larger than %d bytes (16 MiB), the most the replay "
                   "tool reads", path, kMaxScriptBytes);
        return false;
    }

    static ParsedLine parsed;
    const std::string_view text(scriptText, static_cast<size_t>(size));
    size_t start = 0;
    int32_t lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline. `start` then ends up one past the text, which ends
        // the loop.
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        // A line may end in CR LF, as editors on Windows save it.
        size_t lineEnd = end;
        // A carriage return is dropped only in front of a newline: "key a\r\n" gives "key a", but
        // one at the very end of the file stays in its word. Testing lineEnd > start keeps an
        // empty first line from looking at the byte before the text.
        if (end < text.size() && lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
        parseScriptLine(text.substr(start, lineEnd - start), &parsed);
        start = end + 1;
        if (parsed.kind == ParsedLine::kBlank) continue;
        if (parsed.kind == ParsedLine::kProblem) {
            appendText(problem->text, sizeof problem->text, "%s:%d: %s", path, lineNumber,
                       parsed.problem);
            return false;
        }
        // Tested before storing and after blank lines are skipped, so a full script may still end
        // in blank or comment lines, and the array is never written past its end.
        if (script->count == kMaxScriptCommands) {
            appendText(problem->text, sizeof problem->text,
                       "%s:%d: more than %d commands (blank and comment lines not "
                       "counted), the most one script may hold", path, lineNumber,
                       kMaxScriptCommands);
            return false;
        }
        // parseScriptLine sees one line alone and cannot know its number, so it is added here,
        // counting from 1 with blank and comment lines included.
        parsed.command.lineNumber = lineNumber;
        script->lines[script->count++] = parsed.command;
    }
    return true;
}
