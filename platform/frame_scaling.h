#pragma once
// The frame shown smaller than its own 1000 x 1000 pixels: every pixel of the smaller
// square is the average of the frame pixels it covers (an area filter), so one-pixel
// lines and markers stay visible at any size and nothing blinks as the view turns.
//
// The arithmetic is integers only, the same bytes on every build:
// - Along one axis, square pixel i covers [i * 1000, (i + 1) * 1000) and frame pixel k
//   covers [k * size, (k + 1) * size), both in units of 1/(1000 * size) of the frame's
//   side. A frame pixel's weight in a square pixel is the length of their overlap; the
//   weights of one square pixel add up to 1000 on each axis, 1,000,000 in all.
// - A square pixel's channel (blue, green, red) is the sum over the frame pixels it
//   covers of horizontal weight * vertical weight * channel, at most 255,000,000, divided
//   by 1,000,000 and rounded to nearest, halves up: (sum + 500,000) / 1,000,000.
// - The fourth byte of every pixel is 0: a frame pixel's pick byte means nothing once
//   averaged.
// Sizes from kImageSize up are not averaged: scaleFrameRow (platform/frame_fit.h) picks
// the nearest pixel there, and one to one is the frame itself.

#include <cstddef>
#include <cstdint>

#include "raster/changed_rows.h"
#include "raster/frame_image.h"

// The frame averaged down to a square of side `size` (1 .. kImageSize - 1): row r of it
// at out + r * stride, in the frame's pixel format. `drawn`, where not null, holds one span
// per frame row outside which every pixel is black (channels 0, whatever its pick
// byte): those pixels add nothing to any sum and are not read.
void averageFrame(const FrameImage& image, int32_t size, uint32_t* out, ptrdiff_t stride,
                  const RowSpan* drawn = nullptr);

// The spans averageFrame may skip outside for frameImage: what the frame drew since its
// last clear, or null when the image was written otherwise (its contents unknown).
const RowSpan* frameDrawnExtents();
