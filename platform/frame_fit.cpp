#include "platform/frame_fit.h"

namespace {

// The frame column under each column of the square, for the side it was made for.
int16_t sourceColumn[kMaxShownSide];
int32_t columnsFor = 0;

}  // namespace

void scaleFrameRow(const FrameImage& image, int32_t size, int32_t row, uint32_t* out) {
    if (columnsFor != size) {
        for (int32_t column = 0; column < size; ++column) {
            sourceColumn[column] = static_cast<int16_t>(frameCoordinate(column, 0, size));
        }
        columnsFor = size;
    }
    const uint32_t* frameRow = image.pixels + frameCoordinate(row, 0, size) * kImageSize;
    for (int32_t column = 0; column < size; ++column) out[column] = frameRow[sourceColumn[column]];
}
