#pragma once
// What the title adds about the seams: while they are shown, how many shared edges are
// G0, G1 and G2; while tangents are kept, that they are. Nothing while neither.

#include <cstddef>

// Appends it to the text in `text` (capacity `size`), after " - " when the text is not empty.
void appendSeamsTitle(char* text, size_t size);
