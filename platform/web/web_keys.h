#pragma once
// Windows virtual key codes for the browser's keys, the same codes the desktop shell
// gives: letters follow the keyboard layout, as Windows letter codes do; every other key
// goes by its position (the KeyboardEvent's `code`). Keys that have no Windows code give 0.

#include <cstdint>

// `code`: the key's position ("KeyA", "Space", "Digit1"); `key`: what it types under the
// current layout ("a", "Q", " ", "Tab"). Either may be empty.
uint32_t virtualKeyForDomKey(const char* code, const char* key);

// The other way: a KeyboardEvent code and key that give `virtualKey`, as a toolbar button
// that stands for the key sends them (the key typed only where a button needs it: ""
// otherwise). False for a key with no code.
bool domKeyOf(uint32_t virtualKey, char (&code)[24], char (&key)[8]);

// True for the keys whose use by the browser would get in the way of the viewer's own:
// Tab (focus), Space (scrolling), Esc, F1 (the browser's help).
bool browserMustNotHandle(uint32_t virtualKey);
