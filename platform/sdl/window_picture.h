#pragma once
// Puts the frame image into an SDL window surface: one to one where the frame fits
// exactly, otherwise scaled to the largest centred square (averaged where it is smaller
// than the frame, by nearest pixel where it is larger), with the bars around it black. Returns the rectangles of the surface that changed, for
// SDL_UpdateWindowSurfaceRects.

#include <SDL.h>

#include "platform/frame_fit.h"
#include "raster/frame_image.h"

struct PictureUpdate {
    const SDL_Rect* rects;
    int count;
};

// `whole`: the surface is new or was shown over (a resize, an expose), so everything is
// drawn, bars included. Otherwise, one to one, only the rows the last frame changed are
// copied; scaled, the whole square.
PictureUpdate drawPicture(SDL_Surface* surface, const FrameImage& image, bool whole);
