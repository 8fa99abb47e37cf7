#pragma once
// The replay tool's output files, written in the current directory (the output
// directory of the run). Each file is replaced whole through the file store or the
// failure is reported; a failed write leaves the file that was there as it was.

#include <cstdint>

// Which file could not be read or written, and why (the system's reason, or the encoder's).
struct OutputFailure {
    const char* action;  // "cannot read" or "cannot write"
    char file[96];
    char reason[400];  // with room for a note of what a half-done shot left
};

// NAME.bgra: the 4,000,000 bytes of the frame as they lie in memory (blue, green, red,
// pick byte), and NAME.png: the same frame as an 8-bit RGB PNG of 1000 x 1000.
bool writeShot(const char* name, const uint8_t* frame, OutputFailure* failure);

// Copies the export, surface.3ds, to NAME.3ds (nothing to do when that is surface.3ds
// itself). Fails when there is no surface.3ds to read.
bool keepExport(const char* name, OutputFailure* failure);
