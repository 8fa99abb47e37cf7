#pragma once
// The floor every frame is measured against: the fastest this machine fills a buffer of
// the frame's size with 32-bit values. Which way of filling is fastest differs between
// machines, so several are timed and the best one counts.

#include <cstdint>

enum class FillKind { kPlain, kVector, kRepStos };
constexpr int kFillKindCount = 3;

const char* fillKindName(FillKind kind);

// Fills the first `count` values of a buffer of its own (at most 2,000,000 values, 8 MB).
void fillFloorBuffer(FillKind kind, int32_t count);
