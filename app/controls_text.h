#pragma once
// The controls as the user reads them: the help box of the window programs (F1 or H),
// the terminal, and every program's --help. One text, so that no two places disagree.

// Lines end in '\n'; no line is longer than 72 characters.
inline constexpr char kControlsText[] =
    "Right button, held: turn the view (the pointer's position sets the angles)\n"
    "Left button on a marker: drag that control point, release to drop it\n"
    "Space: switch between sample points and the filled surface\n"
    "Tab: write the surface to \"surface.3ds\" in the current directory\n"
    "S: save the control net\n"
    "F1 or H: these controls\n"
    "Esc, or closing the window: quit\n";

inline constexpr char kControlsTitle[] = "Bezier surface: controls";
