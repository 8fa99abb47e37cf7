#pragma once
// The system's clocks. The standard library's clocks are the same on every platform, so
// one definition (clock.cpp) serves them all.

#include <cstdint>

// A steady clock in milliseconds, for timing what the user does (it never jumps back).
uint64_t steadyMilliseconds();

// The calendar time: seconds since 1970-01-01 00:00 UTC.
int64_t secondsSince1970();
