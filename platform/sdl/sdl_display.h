#pragma once
// Finding a display to open the window on, before anything else starts.

// Starts SDL's video on the user's display. When there is none, tells the user what to
// set or run instead and returns false.
bool openDisplay();
