#pragma once
// The viewer's key commands.

#include <cstdint>

// Runs the command of a key press, if any.
void runKeyCommand(uint32_t key);
