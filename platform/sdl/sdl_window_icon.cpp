#include "platform/sdl/sdl_window_icon.h"

#include <SDL.h>

#include "platform/window_icon.h"

void setWindowIcon(SDL_Window* window) {
    // A surface over the pixels themselves; SDL copies them into the window's icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kWindowIconPixels), kWindowIconSize,
                                                           kWindowIconSize, 32, kWindowIconSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // the window keeps the generic icon
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
