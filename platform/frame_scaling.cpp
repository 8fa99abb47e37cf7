#include "platform/frame_scaling.h"

#include "raster/changed_rows.h"

namespace {

constexpr uint32_t kAxisWeight = kImageSize;                  // the weights of a pixel on one axis
constexpr uint32_t kTotalWeight = kAxisWeight * kAxisWeight;  // and on both

// Which frame pixels each square pixel covers on one axis, and how much of each: square
// pixel i takes frame pixels first[i] .. first[i] + count[i] - 1 with weights
// weight[at[i]] onwards. Every frame pixel lies in at most two square pixels, so there
// are at most 2 * kImageSize weights. Built once per size.
struct Coverage {
    int32_t size;
    int16_t first[kImageSize];
    int16_t count[kImageSize];
    int16_t at[kImageSize];
    uint16_t weight[2 * kImageSize];
};

Coverage coverage{};

void coverFor(int32_t size) {
    if (coverage.size == size) return;
    int32_t at = 0;
    for (int32_t i = 0; i < size; ++i) {
        const int32_t from = i * kImageSize, to = from + kImageSize;  // the square pixel's span
        const int32_t first = from / size;
        const int32_t last = (to - 1) / size;
        coverage.first[i] = static_cast<int16_t>(first);
        coverage.count[i] = static_cast<int16_t>(last - first + 1);
        coverage.at[i] = static_cast<int16_t>(at);
        for (int32_t k = first; k <= last; ++k) {
            const int32_t lo = k * size > from ? k * size : from;
            const int32_t hi = (k + 1) * size < to ? (k + 1) * size : to;
            coverage.weight[at++] = static_cast<uint16_t>(hi - lo);
        }
    }
    coverage.size = size;
}

// The three channels of a pixel side by side in one 64-bit value, 21 bits each (blue
// from bit 0, green from 21, red from 42): a sum of weights times channels up to
// 255 * 1000 stays inside its field, so one multiply and add serves all three.
uint64_t spread(uint32_t p) {
    return (p & 0xFFu) | static_cast<uint64_t>(p & 0xFF00u) << 13 | static_cast<uint64_t>(p & 0xFF0000u) << 26;
}

constexpr uint64_t kField = (1u << 21) - 1;

// One row of the square summed down its frame rows, per frame column: the vertical
// weights times the channels, spread (zero between rows); then the same split for the
// horizontal sums, which reach 255,000,000 and need 32 bits a channel: blue and red in
// one value, green alone.
uint64_t columnSum[kImageSize];
uint64_t columnBlueRed[kImageSize];
uint32_t columnGreen[kImageSize];

// Rounded to nearest, halves up; the sum is at most 255,000,000, so nothing overflows.
uint32_t average(uint32_t sum) { return (sum + kTotalWeight / 2) / kTotalWeight; }

void averageRow(const FrameImage& image, const RowSpan* drawn, int32_t size, int32_t squareRow, uint32_t* target) {
    const int32_t firstRow = coverage.first[squareRow];
    const int32_t rows = coverage.count[squareRow];
    const uint16_t* rowWeights = coverage.weight + coverage.at[squareRow];
    // The frame columns that can hold anything but black, over the rows summed.
    int32_t left = kImageSize, right = 0;
    for (int32_t n = 0; n < rows; ++n) {
        const RowSpan span = drawn ? drawn[firstRow + n] : kWholeRow;
        if (span.left >= span.right) continue;
        left = span.left < left ? span.left : left;
        right = span.right > right ? span.right : right;
    }
    if (left >= right) {
        for (int32_t i = 0; i < size; ++i) target[i] = 0;
        return;
    }
    for (int32_t n = 0; n < rows; ++n) {
        const RowSpan span = drawn ? drawn[firstRow + n] : kWholeRow;
        const uint64_t w = rowWeights[n];
        const uint32_t* row = image.pixels + (firstRow + n) * kImageSize;
        for (int32_t c = span.left; c < span.right; ++c) columnSum[c] += w * spread(row[c]);
    }
    // The square columns over those frame columns (the last one may reach into the next
    // square column), and every frame column they cover.
    const int32_t from = left * size / kImageSize;
    const int32_t to = (right * size - 1) / kImageSize + 1;
    const int32_t coveredTo = coverage.first[to - 1] + coverage.count[to - 1];
    for (int32_t c = coverage.first[from]; c < coveredTo; ++c) {
        const uint64_t sum = columnSum[c];
        columnBlueRed[c] = (sum & kField) | (sum >> 42) << 32;
        columnGreen[c] = static_cast<uint32_t>((sum >> 21) & kField);
        columnSum[c] = 0;
    }
    for (int32_t i = 0; i < from; ++i) target[i] = 0;
    for (int32_t i = from; i < to; ++i) {
        const int32_t first = coverage.first[i];
        const uint16_t* weights = coverage.weight + coverage.at[i];
        uint64_t blueRed = 0;
        uint32_t green = 0;
        for (int32_t n = 0; n < coverage.count[i]; ++n) {
            blueRed += static_cast<uint64_t>(weights[n]) * columnBlueRed[first + n];
            green += weights[n] * columnGreen[first + n];
        }
        target[i] = average(static_cast<uint32_t>(blueRed >> 32)) << 16 | average(green) << 8 |
                    average(static_cast<uint32_t>(blueRed));
    }
    for (int32_t i = to; i < size; ++i) target[i] = 0;
}

}  // namespace

void averageFrame(const FrameImage& image, int32_t size, uint32_t* out, ptrdiff_t stride, const RowSpan* drawn) {
    if (size < 1 || size >= kImageSize) return;
    coverFor(size);
    for (int32_t r = 0; r < size; ++r) averageRow(image, drawn, size, r, out + r * stride);
}

const RowSpan* frameDrawnExtents() { return frameImageDirtied() ? nullptr : frameDrawn.row; }
