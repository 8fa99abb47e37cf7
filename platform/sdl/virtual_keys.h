#pragma once
// Windows virtual key codes for SDL keys, so that key-down messages carry the same codes
// on every system.

#include <SDL.h>

#include <cstdint>

// Letters follow the keyboard layout, as Windows letter codes do; every other key goes by
// its position. Keys that have no Windows code give 0.
uint32_t virtualKeyFor(const SDL_Keysym& key);
