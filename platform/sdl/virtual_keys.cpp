/*
 * Turns an SDL key into a Windows key code in three stages, where the first match wins. The key's
 * symbol is tried as a Latin letter, then its scancode against runs that are consecutive in both
 * numberings, and a switch settles the rest. The symbol has to come first, or a layout's own
 * letters would lose to the US position of the key.
 */
#include "platform/sdl/virtual_keys.h"

// Codes of keys that no run of SDL scancodes maps onto a run of Windows codes.
static uint32_t singleKeyFor(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_BACKSPACE: return 0x08;
        case SDL_SCANCODE_TAB: return 0x09;
        case SDL_SCANCODE_RETURN: return 0x0D;
        case SDL_SCANCODE_KP_ENTER: return 0x0D;
        case SDL_SCANCODE_LSHIFT: return 0x10;  // both shifts are VK_SHIFT in key-down
        case SDL_SCANCODE_RSHIFT: return 0x10;
        case SDL_SCANCODE_LCTRL: return 0x11;
        case SDL_SCANCODE_RCTRL: return 0x11;
        case SDL_SCANCODE_LALT: return 0x12;
        case SDL_SCANCODE_RALT: return 0x12;
        case SDL_SCANCODE_PAUSE: return 0x13;
        case SDL_SCANCODE_CAPSLOCK: return 0x14;
        case SDL_SCANCODE_ESCAPE: return 0x1B;
        case SDL_SCANCODE_SPACE: return 0x20;
        case SDL_SCANCODE_PAGEUP: return 0x21;
        case SDL_SCANCODE_PAGEDOWN: return 0x22;
        case SDL_SCANCODE_END: return 0x23;
        case SDL_SCANCODE_HOME: return 0x24;
        case SDL_SCANCODE_LEFT: return 0x25;
        case SDL_SCANCODE_UP: return 0x26;
        case SDL_SCANCODE_RIGHT: return 0x27;
        case SDL_SCANCODE_DOWN: return 0x28;
        case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
        case SDL_SCANCODE_INSERT: return 0x2D;
        case SDL_SCANCODE_DELETE: return 0x2E;
        // SDL numbers 0 after 9, while Windows puts 0x30 before 0x31, so 0 cannot join the run of
        // 1 to 9.
        case SDL_SCANCODE_0: return 0x30;
        case SDL_SCANCODE_LGUI: return 0x5B;
        case SDL_SCANCODE_RGUI: return 0x5C;
        case SDL_SCANCODE_APPLICATION: return 0x5D;
        // As in the digit row, SDL has KP_0 after KP_9 but Windows has 0x60 before 0x61.
        case SDL_SCANCODE_KP_0: return 0x60;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
        case SDL_SCANCODE_KP_PLUS: return 0x6B;
        case SDL_SCANCODE_KP_MINUS: return 0x6D;
        case SDL_SCANCODE_KP_PERIOD: return 0x6E;
        case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
        case SDL_SCANCODE_SCROLLLOCK: return 0x91;
        // The punctuation keys of a US keyboard, by position.
        case SDL_SCANCODE_SEMICOLON: return 0xBA;
        case SDL_SCANCODE_EQUALS: return 0xBB;
        case SDL_SCANCODE_COMMA: return 0xBC;
        case SDL_SCANCODE_MINUS: return 0xBD;
        case SDL_SCANCODE_PERIOD: return 0xBE;
        case SDL_SCANCODE_SLASH: return 0xBF;
        case SDL_SCANCODE_GRAVE: return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
        case SDL_SCANCODE_BACKSLASH: return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
        case SDL_SCANCODE_APOSTROPHE: return 0xDE;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
        default: return 0;
    }
}

// scancode - first + base when the scancode lies in first..last.
static bool inRun(SDL_Scancode scancode, SDL_Scancode first, SDL_Scancode last, uint32_t base,
                  uint32_t* code) {
    // Both ends belong to the run. A miss leaves *code alone, so the caller can try run after run
    // with one variable.
    if (scancode < first || scancode > last) return false;
    *code = base + static_cast<uint32_t>(scancode - first);
    return true;
}

uint32_t virtualKeyFor(const SDL_Keysym& key) {
    // On AZERTY the key right of L has the symbol m and gives 'M' (0x4D) here; by position it
    // would end in the switch as a semicolon, 0xBA.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + static_cast<uint32_t>(key.sym - SDLK_a);
    uint32_t code = 0;
    const SDL_Scancode scancode = key.scancode;
    // Layouts without Latin letters: Windows names those keys by their US position too.
    if (inRun(scancode, SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A', &code)) return code;
    // The digit row by position, whatever it prints (AZERTY's '&' is still VK '1').
    if (inRun(scancode, SDL_SCANCODE_1, SDL_SCANCODE_9, '1', &code)) return code;
    // F12 is 11 past F1: 0x70 + 11 = 0x7B. F13 needs a run of its own because SDL does not number
    // it right after F12, though Windows does.
    if (inRun(scancode, SDL_SCANCODE_F1, SDL_SCANCODE_F12, 0x70, &code)) return code;
    if (inRun(scancode, SDL_SCANCODE_F13, SDL_SCANCODE_F24, 0x7C, &code)) return code;
    // KP_9 gives 0x61 + 8 = 0x69. Num Lock plays no part, since a scancode names the key and not
    // its meaning.
    if (inRun(scancode, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, 0x61, &code)) return code;
    return singleKeyFor(scancode);
}
