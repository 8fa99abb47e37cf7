#pragma once
// The whole scene as the program starts: the built-in net as the model, the starting
// interaction state and the starting view.

// Puts them back (start-up, tests).
void resetScene();
