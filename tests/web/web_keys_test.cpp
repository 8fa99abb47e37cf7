#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include "app/commands.h"

#if BEZIER_TEST_SDL_KEYS
#include "platform/sdl/virtual_keys.h"
#endif

namespace {

struct KeyCase {
    const char* code;
    // Text the key produces, in UTF-8: "\xD0\xB9" is two bytes but one character, so a test on the
    // first byte alone would not recognise it.
    const char* key;
    // Expected result; 0 means that the code maps to no key.
    uint32_t virtualKey;
};

// The browser's keys under several layouts, and codes that only look like a run's.
constexpr KeyCase kKeys[] = {
    {"KeyA", "a", 'A'},        {"KeyA", "A", 'A'},
    {"KeyQ", "a", 'A'},        // AZERTY: letters follow the layout
    {"KeyQ", "\xD0\xB9", 'Q'},  // a Cyrillic letter: the key's US position
    {"KeyZ", "", 'Z'},         {"Digit1", "&", '1'},  // the digit row by position
    {"Digit9", "9", '9'},      {"Digit0", "0", 0x30},
    {"Space", " ", 0x20},      {"Tab", "Tab", 0x09},  {"Escape", "Escape", 0x1B},
    {"Enter", "Enter", 0x0D},  {"NumpadEnter", "Enter", 0x0D},
    {"ShiftRight", "Shift", 0x10}, {"ArrowDown", "ArrowDown", 0x28},
    {"F1", "F1", 0x70},        {"F12", "F12", 0x7B},  {"F13", "F13", 0x7C}, {"F24", "F24", 0x87},
    {"Numpad0", "0", 0x60},    {"Numpad7", "Home", 0x67}, {"NumpadDivide", "/", 0x6F},
    {"Semicolon", "\xC3\xB6", 0xBA},  // German layout's ö, by position
    {"IntlBackslash", "<", 0xE2}, {"MetaLeft", "Meta", 0x5B},
    {"F0", "", 0},  {"F25", "", 0},  {"F01", "", 0},  {"Digit", "", 0},  {"Numpad10", "", 0},
    {"KeyAB", "", 0}, {"Lang1", "", 0},  {"", "", 0},
};

TEST(WebKeys, CodesAsTheDesktopGivesThem) {
    for (const KeyCase& c : kKeys) {
        // The message prints both strings because the code alone does not identify a row: KeyQ
        // appears twice, expecting 'A' once and 'Q' once.
        EXPECT_EQ(virtualKeyForDomKey(c.code, c.key), c.virtualKey) << c.code << " / " << c.key;
    }
    // Null pointers must be accepted and give 0, the same result as an unknown code such as F25.
    EXPECT_EQ(virtualKeyForDomKey(nullptr, nullptr), 0u);
}

TEST(WebKeys, OnlyTheViewersKeysKeepTheBrowserOut) {
    // Sweeping the whole range also catches a key withheld by mistake: 0x70 (F1) must return true,
    // but 0x71 false, as must 0, the result for unmapped codes.
    for (uint32_t key = 0; key < 256; ++key) {
        const bool expected = key == 0x09 || key == 0x20 || key == 0x1B || key == 0x70;
        EXPECT_EQ(browserMustNotHandle(key), expected) << key;
    }
}

#if BEZIER_TEST_SDL_KEYS
// The same key position gives the same code in the page as in the desktop program.
TEST(WebKeys, SameCodesAsTheSdlShell) {
    // Both members must name the same physical key, or the comparison fails even when both
    // mappings are right.
    struct Position {
        const char* code;
        SDL_Scancode scancode;
    };
    constexpr Position kPositions[] = {
        {"KeyM", SDL_SCANCODE_M}, {"Digit5", SDL_SCANCODE_5}, {"Digit0", SDL_SCANCODE_0},
        {"F7", SDL_SCANCODE_F7}, {"F20", SDL_SCANCODE_F20}, {"Numpad4", SDL_SCANCODE_KP_4},
        {"Numpad0", SDL_SCANCODE_KP_0}, {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
        {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD}, {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"Backspace", SDL_SCANCODE_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB}, {"Enter", SDL_SCANCODE_RETURN},
        {"ControlLeft", SDL_SCANCODE_LCTRL}, {"AltRight", SDL_SCANCODE_RALT}, {"Pause", SDL_SCANCODE_PAUSE},
        {"CapsLock", SDL_SCANCODE_CAPSLOCK}, {"Escape", SDL_SCANCODE_ESCAPE}, {"Space", SDL_SCANCODE_SPACE},
        {"PageUp", SDL_SCANCODE_PAGEUP}, {"End", SDL_SCANCODE_END}, {"Home", SDL_SCANCODE_HOME},
        {"ArrowLeft", SDL_SCANCODE_LEFT}, {"ArrowRight", SDL_SCANCODE_RIGHT},
        {"PrintScreen", SDL_SCANCODE_PRINTSCREEN}, {"Insert", SDL_SCANCODE_INSERT},
        {"Delete", SDL_SCANCODE_DELETE}, {"MetaRight", SDL_SCANCODE_RGUI},
        {"ContextMenu", SDL_SCANCODE_APPLICATION}, {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
        {"ScrollLock", SDL_SCANCODE_SCROLLLOCK}, {"Equal", SDL_SCANCODE_EQUALS},
        {"Comma", SDL_SCANCODE_COMMA}, {"Minus", SDL_SCANCODE_MINUS}, {"Period", SDL_SCANCODE_PERIOD},
        {"Slash", SDL_SCANCODE_SLASH}, {"Backquote", SDL_SCANCODE_GRAVE},
        {"BracketLeft", SDL_SCANCODE_LEFTBRACKET}, {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"BracketRight", SDL_SCANCODE_RIGHTBRACKET}, {"Quote", SDL_SCANCODE_APOSTROPHE},
        {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
    };
    for (const Position& p : kPositions) {
        // Zeroing the struct leaves the scancode as the only input that differs between rows.
        SDL_Keysym key{};
        key.scancode = p.scancode;
        // This proves agreement, not a particular number; kKeys pins some of those. NumpadEnter is
        // 0x0D there, so SDL_SCANCODE_KP_ENTER must give 0x0D too.
        EXPECT_EQ(virtualKeyForDomKey(p.code, ""), virtualKeyFor(key)) << p.code;
    }
}
#endif

// A toolbar button sends its command's first key as the page's key listener would get
// it: every key a command binds has a code and key that give it back.
TEST(WebKeys, EveryCommandsKeyHasAnEventThatGivesItBack) {
    for (int32_t c = 0; c < kCommandCount; ++c) {
        for (const KeyBinding& binding : kCommands[c].keys) {
            if (binding.key == 0) continue;
            char code[24], key[8];
            ASSERT_TRUE(domKeyOf(binding.key, code, key)) << kCommands[c].name;
            EXPECT_EQ(virtualKeyForDomKey(code, key), binding.key) << kCommands[c].name << " " << code;
        }
    }
    char code[24], key[8];
    EXPECT_FALSE(domKeyOf(0x07, code, key));
}

}  // namespace
