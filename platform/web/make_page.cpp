// make-page TEMPLATE PAGE: writes the page's HTML (emscripten's shell file) from its
// template, with the toolbar's buttons and the help's lines made from the command table
// (app/commands.h). A line of the template that is only
//   <!-- toolbar: NAME ... -->   or   <!-- help: NAME ... -->
// becomes, at its indentation, the buttons or help lines of the commands so named, in
// that order; `*` stands for every command with a button (or a help line) that no such
// line names, in the table's order. The page thus decides where its rows go, and a new
// command shows up without a change to it.
//
// Exit status: 0 when the page is written; 1 when a file cannot be read or written, or a
// name is not a command with what its line asks for.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "app/messages.h"
#include "platform/web/pending_messages.h"
#include "platform/web/web_keys.h"

namespace {

constexpr size_t kMaxPage = 1 << 20;
char page[kMaxPage];
char out[kMaxPage + (1 << 16)];
size_t outSize = 0;
constexpr int32_t kMaxCommands = 256;
bool named[2][kMaxCommands];  // by kind (toolbar, help) and command: named by a line of the template

enum Kind { kToolbar, kHelp };

bool hasRow(const Command& command, Kind kind) { return kind == kToolbar ? command.button != nullptr : command.pageHelp != nullptr; }

__attribute__((format(printf, 1, 2))) bool put(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(out + outSize, sizeof out - outSize, format, arguments);
    va_end(arguments);
    if (written < 0 || static_cast<size_t>(written) >= sizeof out - outSize) return false;
    outSize += static_cast<size_t>(written);
    return true;
}

// The key as aria-keyshortcuts names it.
const char* shortcutKey(uint32_t key, char (&letter)[2]) {
    switch (key) {
        case kVkOemPlus:
        case kVkAdd: return "+";
        case kVkOemMinus:
        case kVkSubtract: return "-";
        case kVkSpace: return "Space";
        case kVkTab: return "Tab";
        case kVkHome: return "Home";
        case kVkEscape: return "Escape";
        case kVkF1: return "F1";
        case kVkOem4: return "[";
        case kVkOem6: return "]";
        case kVkReturn: return "Enter";
        default:
            // The keypad's digits type the same keys as the main ones.
            if (key >= kVkNumpad1 && key < kVkNumpad1 + 9) key = '1' + (key - kVkNumpad1);
            letter[0] = static_cast<char>(key);
            letter[1] = '\0';
            return letter;
    }
}

// Whether the page's key handler (web_page.js, onKey) passes the binding on to the viewer:
// of the keys with Ctrl the browser keeps all but undo's and redo's.
bool pageTakes(const KeyBinding& binding) {
    return (binding.needed & kControlHeld) == 0 || binding.key == kVkZ || binding.key == kVkY;
}

// Every binding's shortcut that the page takes once, separated by spaces: "Control+Y
// Control+Shift+Z"; empty for none.
void shortcutsOf(const Command& command, char (&text)[128]) {
    text[0] = '\0';
    for (const KeyBinding& binding : command.keys) {
        if (binding.key == 0 || !pageTakes(binding)) continue;
        char letter[2];
        char one[48];
        std::snprintf(one, sizeof one, "%s%s%s", binding.needed & kControlHeld ? "Control+" : "",
                      binding.needed & kShiftHeld ? "Shift+" : "", shortcutKey(binding.key, letter));
        const size_t length = std::strlen(one);
        bool seen = false;
        for (const char* at = std::strstr(text, one); at && !seen; at = std::strstr(at + 1, one)) {
            seen = (at == text || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0');
        }
        if (seen) continue;
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s%s", text[0] ? " " : "", one);
    }
}

bool putButton(const char* indent, const Command& command) {
    const ToolbarButton& button = *command.button;
    const KeyBinding& first = command.keys[0];
    char code[24], key[8];
    if (!domKeyOf(first.key, code, key)) {
        std::fprintf(stderr, "make-page: the page has no key event for %s's key\n", command.name);
        return false;
    }
    char held[24] = "";
    const uint8_t heldBits = static_cast<uint8_t>((first.needed & kControlHeld ? kHeldControl : 0) |
                                                  (first.needed & kShiftHeld ? kHeldShift : 0));
    if (heldBits != 0) std::snprintf(held, sizeof held, " data-held=\"%d\"", heldBits);
    char shortcuts[128];
    shortcutsOf(command, shortcuts);
    if ((shortcuts[0] == '\0') != (button.shown == nullptr)) {
        std::fprintf(stderr, "make-page: %s's button shows a key the page %s\n", command.name,
                     button.shown ? "does not take" : "takes (and the button does not show it)");
        return false;
    }
    char shortcutAttribute[160] = "";
    if (shortcuts[0] != '\0') std::snprintf(shortcutAttribute, sizeof shortcutAttribute, " aria-keyshortcuts=\"%s\"", shortcuts);
    char shownKey[64] = "";
    if (button.shown) std::snprintf(shownKey, sizeof shownKey, "<kbd>%s</kbd>", button.shown);
    return put("%s<button type=\"button\" id=\"%s\" data-code=\"%s\" data-key=\"%s\"%s%s%s%s disabled\n"
               "%s        title=\"%s\">%s%s</button>\n",
               indent, command.name, code, key, held, button.atCursor ? " data-at-cursor=\"1\"" : "",
               button.pressed || button.atCursor ? " aria-pressed=\"false\"" : "", shortcutAttribute,
               indent, button.title, button.label, shownKey);
}

bool putRow(const char* indent, Kind kind, const Command& command) {
    if (kind == kToolbar) return putButton(indent, command);
    return put("%s<tr><td>%s</td><td>%s</td></tr>\n", indent, command.pageInput, command.pageHelp);
}

// The names of a marker line, `names` .. `end`: each command's row, `*` the others'.
bool putRows(const char* indent, Kind kind, const char* names, const char* end, bool others) {
    const char* at = names;
    while (at < end) {
        while (at < end && *at == ' ') ++at;
        const char* wordEnd = at;
        while (wordEnd < end && *wordEnd != ' ') ++wordEnd;
        if (wordEnd == at) break;
        const size_t length = static_cast<size_t>(wordEnd - at);
        if (length == 1 && *at == '*') {
            if (others) {
                for (int32_t c = 0; c < kCommandCount; ++c) {
                    if (hasRow(kCommands[c], kind) && !named[kind][c] && !putRow(indent, kind, kCommands[c])) return false;
                }
            }
        } else {
            int32_t found = -1;
            for (int32_t c = 0; c < kCommandCount; ++c) {
                if (std::strlen(kCommands[c].name) == length && std::strncmp(kCommands[c].name, at, length) == 0) found = c;
            }
            if (found < 0 || !hasRow(kCommands[found], kind)) {
                std::fprintf(stderr, "make-page: '%.*s' is no command with a %s\n", static_cast<int>(length), at,
                             kind == kToolbar ? "button" : "help line");
                return false;
            }
            named[kind][found] = true;
            if (others && !putRow(indent, kind, kCommands[found])) return false;
        }
        at = wordEnd;
    }
    return true;
}

// A marker line: its indentation, kind and names; false for any other line.
bool markerOf(const char* line, const char* end, char (&indent)[64], Kind* kind, const char** names,
              const char** namesEnd) {
    const char* at = line;
    while (at < end && *at == ' ') ++at;
    const size_t depth = static_cast<size_t>(at - line);
    if (depth >= sizeof indent) return false;
    const char* start = nullptr;
    if (std::strncmp(at, "<!-- toolbar: ", 14) == 0) {
        *kind = kToolbar;
        start = at + 14;
    } else if (std::strncmp(at, "<!-- help: ", 11) == 0) {
        *kind = kHelp;
        start = at + 11;
    } else {
        return false;
    }
    if (end - start < 4 || std::strncmp(end - 4, " -->", 4) != 0) return false;
    std::memcpy(indent, line, depth);
    indent[depth] = '\0';
    *names = start;
    *namesEnd = end - 4;
    return true;
}

// Every marker's rows, in two passes: the first learns which commands the page names, so
// that `*` knows the others.
bool writeRows(size_t size, bool others) {
    for (size_t at = 0; at < size;) {
        const char* line = page + at;
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', size - at));
        const char* end = newline ? newline : page + size;
        const size_t next = static_cast<size_t>(end - page) + (newline ? 1 : 0);
        char indent[64];
        Kind kind = kToolbar;
        const char* names = nullptr;
        const char* namesEnd = nullptr;
        if (markerOf(line, end, indent, &kind, &names, &namesEnd)) {
            if (!putRows(indent, kind, names, namesEnd, others)) return false;
        } else if (others) {
            if (outSize + (next - at) > sizeof out) return false;
            std::memcpy(out + outSize, line, next - at);
            outSize += next - at;
        }
        at = next;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (kCommandCount > kMaxCommands) {
        std::fprintf(stderr, "make-page: more than %d commands\n", kMaxCommands);
        return 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-page TEMPLATE PAGE\n");
        return 1;
    }
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    const size_t size = std::fread(page, 1, sizeof page, in);
    const bool whole = std::feof(in) != 0 && !std::ferror(in);
    std::fclose(in);
    if (!whole) {
        std::fprintf(stderr, "make-page: %s: cannot read it whole\n", argv[1]);
        return 1;
    }
    if (!writeRows(size, false) || !writeRows(size, true)) return 1;
    FILE* written = std::fopen(argv[2], "wb");
    if (!written || std::fwrite(out, 1, outSize, written) != outSize || std::fclose(written) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
