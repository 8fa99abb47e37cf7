#include "platform/web/web_keys.h"

#include <cstdio>
#include <cstring>

#include "app/messages.h"

namespace {

struct NamedKey {
    const char* code;
    uint32_t virtualKey;
};

// Keys that no numbered run of positions maps onto a run of Windows codes.
constexpr NamedKey kSingleKeys[] = {
    {"Backspace", 0x08}, {"Tab", 0x09}, {"Enter", 0x0D}, {"NumpadEnter", 0x0D},
    {"ShiftLeft", 0x10}, {"ShiftRight", 0x10},  // both shifts are VK_SHIFT in key-down
    {"ControlLeft", 0x11}, {"ControlRight", 0x11}, {"AltLeft", 0x12}, {"AltRight", 0x12},
    {"Pause", 0x13}, {"CapsLock", 0x14}, {"Escape", 0x1B}, {"Space", 0x20},
    {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23}, {"Home", 0x24},
    {"ArrowLeft", 0x25}, {"ArrowUp", 0x26}, {"ArrowRight", 0x27}, {"ArrowDown", 0x28},
    {"PrintScreen", 0x2C}, {"Insert", 0x2D}, {"Delete", 0x2E}, {"Digit0", 0x30},
    {"MetaLeft", 0x5B}, {"OSLeft", 0x5B}, {"MetaRight", 0x5C}, {"OSRight", 0x5C},
    {"ContextMenu", 0x5D}, {"Numpad0", 0x60}, {"NumpadMultiply", 0x6A}, {"NumpadAdd", 0x6B},
    {"NumpadSubtract", 0x6D}, {"NumpadDecimal", 0x6E}, {"NumpadDivide", 0x6F},
    {"NumLock", 0x90}, {"ScrollLock", 0x91},
    // The punctuation keys of a US keyboard, by position.
    {"Semicolon", 0xBA}, {"Equal", 0xBB}, {"Comma", 0xBC}, {"Minus", 0xBD}, {"Period", 0xBE},
    {"Slash", 0xBF}, {"Backquote", 0xC0}, {"BracketLeft", 0xDB}, {"Backslash", 0xDC},
    {"BracketRight", 0xDD}, {"Quote", 0xDE}, {"IntlBackslash", 0xE2},
};

// A code made of `prefix` and a number first..last ("F7", "Numpad3") gives
// base + number - first.
bool inRun(const char* code, const char* prefix, int first, int last, uint32_t base, uint32_t* virtualKey) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(code, prefix, length) != 0) return false;
    const char* digits = code + length;
    if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits[1] != '\0')) return false;
    int number = 0;
    for (const char* d = digits; *d; ++d) {
        if (*d < '0' || *d > '9' || d - digits >= 2) return false;
        number = number * 10 + (*d - '0');
    }
    if (number < first || number > last) return false;
    *virtualKey = base + static_cast<uint32_t>(number - first);
    return true;
}

}  // namespace

uint32_t virtualKeyForDomKey(const char* code, const char* key) {
    if (!code) code = "";
    if (!key) key = "";
    // A layout's Latin letter, whichever key types it.
    if (key[0] != '\0' && key[1] == '\0') {
        if (key[0] >= 'a' && key[0] <= 'z') return 'A' + static_cast<uint32_t>(key[0] - 'a');
        if (key[0] >= 'A' && key[0] <= 'Z') return static_cast<uint32_t>(key[0]);
    }
    // Layouts without Latin letters: Windows names those keys by their US position too.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
        return static_cast<uint32_t>(code[3]);
    }
    uint32_t virtualKey = 0;
    // The digit row by position, whatever it prints (AZERTY's '&' is still VK '1').
    if (inRun(code, "Digit", 1, 9, '1', &virtualKey)) return virtualKey;
    if (inRun(code, "F", 1, 24, 0x70, &virtualKey)) return virtualKey;
    if (inRun(code, "Numpad", 1, 9, 0x61, &virtualKey)) return virtualKey;
    for (const NamedKey& named : kSingleKeys) {
        if (std::strcmp(code, named.code) == 0) return named.virtualKey;
    }
    return 0;
}

bool browserMustNotHandle(uint32_t virtualKey) {
    return virtualKey == kVkTab || virtualKey == kVkSpace || virtualKey == kVkEscape || virtualKey == kVkF1;
}

bool domKeyOf(uint32_t virtualKey, char (&code)[24], char (&key)[8]) {
    key[0] = '\0';
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        std::snprintf(code, sizeof code, "Key%c", static_cast<char>(virtualKey));
        std::snprintf(key, sizeof key, "%c", static_cast<char>(virtualKey - 'A' + 'a'));
        return true;
    }
    if (virtualKey >= '1' && virtualKey <= '9') {
        std::snprintf(code, sizeof code, "Digit%c", static_cast<char>(virtualKey));
        std::snprintf(key, sizeof key, "%c", static_cast<char>(virtualKey));
        return true;
    }
    if (virtualKey >= kVkNumpad1 && virtualKey < kVkNumpad1 + 9) {
        std::snprintf(code, sizeof code, "Numpad%u", static_cast<unsigned>(virtualKey - kVkNumpad1 + 1));
        std::snprintf(key, sizeof key, "%u", static_cast<unsigned>(virtualKey - kVkNumpad1 + 1));
        return true;
    }
    if (virtualKey >= kVkF1 && virtualKey < kVkF1 + 24) {
        std::snprintf(code, sizeof code, "F%u", static_cast<unsigned>(virtualKey - kVkF1 + 1));
        std::snprintf(key, sizeof key, "%s", code);
        return true;
    }
    // What the keys a toolbar button stands for type; the others send their position alone.
    constexpr struct {
        uint32_t virtualKey;
        const char* key;
    } kTyped[] = {{kVkSpace, " "}, {kVkTab, "Tab"}, {kVkHome, "Home"}, {kVkEscape, "Escape"},
                  {kVkOemPlus, "="}, {kVkOemMinus, "-"}, {kVkOem4, "["}, {kVkOem6, "]"}, {kVkReturn, "Enter"}};
    for (const NamedKey& named : kSingleKeys) {
        if (named.virtualKey != virtualKey) continue;
        std::snprintf(code, sizeof code, "%s", named.code);
        for (const auto& typed : kTyped)
            if (typed.virtualKey == virtualKey) std::snprintf(key, sizeof key, "%s", typed.key);
        return true;
    }
    return false;
}
