#pragma once
// The window's icon: the program's own, not the window manager's generic one.

struct SDL_Window;

// Gives `window` the program's 64-pixel icon (platform/window_icon.h). At start-up only.
void setWindowIcon(SDL_Window* window);
