#pragma once
// Where the 1000 x 1000 frame lands in a window's client area of any size, and which frame
// pixel every client pixel shows: the frame scaled to the largest square that fits, centred
// (letterboxed), one to one at the top-left corner when the client area is exactly the
// frame's size. The same mapping serves the picture and the mouse, so a press picks exactly
// the frame pixel shown under the cursor, whatever the scale.

#include <cstdint>

#include "raster/frame_image.h"

// The largest square the frame is shown in; a larger client area shows it at this size.
constexpr int32_t kMaxShownSide = 4096;

struct FrameFit {
    int32_t left;  // the frame's square in client pixels
    int32_t top;
    int32_t size;  // its side; kImageSize when one to one
};

// Division rounding toward minus infinity: positions left of or above the square (a
// captured mouse beyond the window) keep moving away from the frame evenly.
inline int64_t floorDivide(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

inline FrameFit fitFrame(int32_t clientWidth, int32_t clientHeight) {
    int32_t size = clientWidth < clientHeight ? clientWidth : clientHeight;
    if (size > kMaxShownSide) size = kMaxShownSide;
    if (size < 1) size = 1;
    return FrameFit{(clientWidth - size) / 2 > 0 ? (clientWidth - size) / 2 : 0,
                    (clientHeight - size) / 2 > 0 ? (clientHeight - size) / 2 : 0, size};
}

inline bool oneToOne(const FrameFit& fit) { return fit.size == kImageSize; }

// The frame column (or row) that client column (or row) `client` shows: the one whose
// area holds that client pixel's centre. Beyond the square it goes on at the same scale.
inline int32_t frameCoordinate(int32_t client, int32_t offset, int32_t size) {
    const int64_t inside = static_cast<int64_t>(client) - offset;
    return static_cast<int32_t>(floorDivide((2 * inside + 1) * kImageSize, 2 * static_cast<int64_t>(size)));
}

// A mouse position as the window reports it, in frame pixels, held to the 16-bit range
// that a position message carries.
inline int32_t frameCoordinateForMessage(int32_t client, int32_t offset, int32_t size) {
    const int32_t coordinate = frameCoordinate(client, offset, size);
    if (coordinate < -32768) return -32768;
    return coordinate > 32767 ? 32767 : coordinate;
}

// The same for a position in window coordinates where the window has `pixels` pixels for
// every `points` of them (a scaled display): first the window pixel under it, then the
// frame pixel shown there. A window that shows the frame one to one at its corner passes
// positions on as they are.
inline int32_t frameCoordinateForWindow(int32_t position, int32_t pixels, int32_t points, int32_t offset,
                                        int32_t size) {
    if (pixels == points && offset == 0 && size == kImageSize) return position;
    const int64_t pixel = points > 0 ? floorDivide(static_cast<int64_t>(position) * pixels, points) : position;
    const int64_t held = pixel < INT32_MIN / 2 ? INT32_MIN / 2 : (pixel > INT32_MAX / 2 ? INT32_MAX / 2 : pixel);
    return frameCoordinateForMessage(static_cast<int32_t>(held), offset, size);
}

// The frame pixels one client pixel shows where the square is smaller than the frame:
// columns left .. right - 1 and rows top .. bottom - 1, all those its area covers (as the
// averaged picture sums them), held to the image. Empty (left == right) where the frame
// is shown one to one or larger, and for a client pixel beyond the square.
struct PixelFootprint {
    int32_t left, top, right, bottom;
};

inline PixelFootprint frameFootprint(int32_t clientX, int32_t clientY, const FrameFit& fit) {
    if (fit.size >= kImageSize) return PixelFootprint{0, 0, 0, 0};
    // Client pixel i covers [i * 1000, (i + 1) * 1000) in units of 1/size frame pixels.
    auto span = [&fit](int32_t client, int32_t offset, int32_t* from, int32_t* to) {
        const int64_t i = static_cast<int64_t>(client) - offset;
        if (i < 0 || i >= fit.size) return false;
        *from = static_cast<int32_t>(i * kImageSize / fit.size);
        *to = static_cast<int32_t>(((i + 1) * kImageSize + fit.size - 1) / fit.size);
        return true;
    };
    PixelFootprint rect{0, 0, 0, 0};
    if (!span(clientX, fit.left, &rect.left, &rect.right) || !span(clientY, fit.top, &rect.top, &rect.bottom)) {
        return PixelFootprint{0, 0, 0, 0};
    }
    return rect;
}

// The same for a position in window coordinates where the window has `pixels` pixels for
// every `points` of them, each way (as frameCoordinateForWindow).
inline PixelFootprint frameFootprintForWindow(int32_t x, int32_t y, int32_t pixelsWide, int32_t pointsWide,
                                         int32_t pixelsHigh, int32_t pointsHigh, const FrameFit& fit) {
    auto pixel = [](int32_t position, int32_t pixels, int32_t points) {
        const int64_t p = points > 0 ? floorDivide(static_cast<int64_t>(position) * pixels, points) : position;
        return static_cast<int32_t>(p < INT32_MIN / 2 ? INT32_MIN / 2 : (p > INT32_MAX / 2 ? INT32_MAX / 2 : p));
    };
    return frameFootprint(pixel(x, pixelsWide, pointsWide), pixel(y, pixelsHigh, pointsHigh), fit);
}

// The side of the largest square client area, at most `wanted`, whose window fits a work
// area, given the window frame's extra width and height (borders and title bar).
inline int32_t fittingClientSide(int32_t wanted, int32_t workWidth, int32_t workHeight, int32_t frameWidth,
                                 int32_t frameHeight) {
    int32_t side = wanted;
    if (workWidth - frameWidth < side) side = workWidth - frameWidth;
    if (workHeight - frameHeight < side) side = workHeight - frameHeight;
    return side < 100 ? 100 : side;  // a window too small to use helps nobody
}

// Row `row` of the frame scaled to a square of side `size` (at most kMaxShownSide): every
// pixel the frame pixel that frameCoordinate names, as the mouse is mapped.
void scaleFrameRow(const FrameImage& image, int32_t size, int32_t row, uint32_t* out);
