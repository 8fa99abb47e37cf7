// Any three corners and any two span ends: the filler never writes outside the images.
// Each input starts from a clear depth image (the only image the filler reads), so that
// what it does never depends on the inputs before it.

#include <cstdint>
#include <cstring>

#include "raster/triangle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShadedVertex corners[3];
    SpanEnd ends[2];
    int32_t row = 0;
    if (size < sizeof corners + sizeof ends + sizeof row) return 0;
    std::memcpy(corners, data, sizeof corners);
    std::memcpy(ends, data + sizeof corners, sizeof ends);
    std::memcpy(&row, data + sizeof corners + sizeof ends, sizeof row);
    clearDepth();
    fillTriangle(corners[0], corners[1], corners[2]);
    fillSpan(row, ends[0], ends[1]);
    return 0;
}
