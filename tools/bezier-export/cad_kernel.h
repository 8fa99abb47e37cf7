#pragma once
// What the CAD reader and writer share of their use of the kernel.

// Stops the kernel's own messages (transfer statistics on standard output): the program
// says what it has to say itself.
void quietKernel();
