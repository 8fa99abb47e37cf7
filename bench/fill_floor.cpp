/*
 * Fills one static buffer with a fixed 32-bit value by the method the caller picks, so timings of
 * the methods differ by the fill loop and not by the memory they write.
 */
#include "bench/fill_floor.h"

#include "raster/fill.h"

namespace {

constexpr int32_t kFloorValues = 2000000;
constexpr uint32_t kFillValue = 0xFF000000u;  // the frame clear's value

struct alignas(64) FloorBuffer {
    uint32_t values[kFloorValues];
};
FloorBuffer floorBuffer;

// A loop the compiler keeps scalar (its vectorizer is off for this project).
void fillPlain(uint32_t* destination, uint32_t value, int32_t count) {
    for (int32_t i = 0; i < count; ++i) destination[i] = value;
}

void fillRepStos(uint32_t* destination, uint32_t value, int32_t count) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    auto n = static_cast<unsigned long>(count);
    // The instruction advances the destination and counts down to zero, so both are read-write
    // operands; the memory clobber tells the compiler that the buffer changes.
    __asm__ volatile("rep stosl" : "+D"(destination), "+c"(n) : "a"(value) : "memory");
#else
    // In such builds the rep_stos label stands for the plain loop.
    fillPlain(destination, value, count);
#endif
}

}  // namespace

const char* fillKindName(FillKind kind) {
    switch (kind) {
        case FillKind::kPlain: return "plain";
        case FillKind::kVector: return "vector";
        default: return "rep_stos";
    }
}

void fillFloorBuffer(FillKind kind, int32_t count) {
    // A count of 3,000,000 fills 2,000,000 values, the whole buffer.
    if (count > kFloorValues) count = kFloorValues;
    switch (kind) {
        case FillKind::kPlain: fillPlain(floorBuffer.values, kFillValue, count); break;
        case FillKind::kVector: fill32(floorBuffer.values, kFillValue, count); break;
        default: fillRepStos(floorBuffer.values, kFillValue, count); break;
    }
}
