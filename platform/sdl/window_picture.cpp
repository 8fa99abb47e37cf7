#include "platform/sdl/window_picture.h"

#include <cstring>

#include "platform/frame_scaling.h"
#include "raster/changed_rows.h"

namespace {

// One rectangle per run of changed rows (at most every other row) or the whole square.
SDL_Rect rects[kImageSize / 2 + 1];
// One row of the scaled square in the frame's format, for surfaces of another format.
uint32_t stagingRow[kMaxShownSide];
// The averaged square, for surfaces of another format.
uint32_t stagingSquare[kPixelCount];

bool frameFormat(const SDL_Surface* surface) {
    const uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

uint8_t* surfaceRow(SDL_Surface* surface, int row) {
    return static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(row) * surface->pitch;
}

// Copies `width` frame pixels to the surface at (left, row), converting where needed.
void putPixels(SDL_Surface* surface, int left, int row, const uint32_t* pixels, int width) {
    uint8_t* target = surfaceRow(surface, row) + left * surface->format->BytesPerPixel;
    if (frameFormat(surface)) {
        std::memcpy(target, pixels, static_cast<size_t>(width) * 4);
    } else {
        SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4, surface->format->format,
                          target, surface->pitch);
    }
}

void fillBars(SDL_Surface* surface, const FrameFit& fit) {
    const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
    SDL_Rect bars[4] = {
        {0, 0, surface->w, fit.top},
        {0, fit.top + fit.size, surface->w, surface->h - fit.top - fit.size},
        {0, fit.top, fit.left, fit.size},
        {fit.left + fit.size, fit.top, surface->w - fit.left - fit.size, fit.size},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
}

// Rows of the frame one to one; only the changed part of each row unless `whole`.
int copyRows(SDL_Surface* surface, const FrameImage& image, const FrameFit& fit, bool whole) {
    const RowSpan* spans = changedRowSpans();
    int count = 0;
    bool inRun = false;
    for (int row = 0; row < kImageSize; ++row) {
        const int left = whole ? 0 : spans[row].left;
        const int right = whole ? kImageSize : spans[row].right;
        if (left >= right) {
            inRun = false;
            continue;
        }
        putPixels(surface, fit.left + left, fit.top + row, image.pixels + row * kImageSize + left, right - left);
        if (!inRun) {
            rects[count++] = SDL_Rect{fit.left + left, fit.top + row, right - left, 0};
            inRun = true;
        }
        SDL_Rect& run = rects[count - 1];
        const int runRight = run.x + run.w > fit.left + right ? run.x + run.w : fit.left + right;
        if (fit.left + left < run.x) run.x = fit.left + left;
        run.w = runRight - run.x;
        run.h = fit.top + row + 1 - run.y;
    }
    return count;
}

// Smaller than the frame: every pixel the average of the frame pixels it covers.
void averageRows(SDL_Surface* surface, const FrameImage& image, const FrameFit& fit) {
    const RowSpan* drawn = &image == &frameImage ? frameDrawnExtents() : nullptr;
    if (frameFormat(surface)) {
        uint8_t* corner = surfaceRow(surface, fit.top) + fit.left * 4;
        averageFrame(image, fit.size, reinterpret_cast<uint32_t*>(corner), surface->pitch / 4, drawn);
        return;
    }
    averageFrame(image, fit.size, stagingSquare, fit.size, drawn);
    uint8_t* corner = surfaceRow(surface, fit.top) + fit.left * surface->format->BytesPerPixel;
    SDL_ConvertPixels(fit.size, fit.size, SDL_PIXELFORMAT_ARGB8888, stagingSquare, fit.size * 4,
                      surface->format->format, corner, surface->pitch);
}

// Larger than the frame, by nearest pixel; a row that shows the same frame row as the one
// above is copied from it.
void scaleRows(SDL_Surface* surface, const FrameImage& image, const FrameFit& fit) {
    const size_t rowBytes = static_cast<size_t>(fit.size) * surface->format->BytesPerPixel;
    int previousSource = -1;
    for (int row = 0; row < fit.size; ++row) {
        const int source = frameCoordinate(row, 0, fit.size);
        uint8_t* target = surfaceRow(surface, fit.top + row) + fit.left * surface->format->BytesPerPixel;
        if (source == previousSource) {
            std::memcpy(target, target - surface->pitch, rowBytes);
            continue;
        }
        uint32_t* out = frameFormat(surface) ? reinterpret_cast<uint32_t*>(target) : stagingRow;
        scaleFrameRow(image, fit.size, row, out);
        if (out == stagingRow) putPixels(surface, fit.left, fit.top + row, stagingRow, fit.size);
        previousSource = source;
    }
}

}  // namespace

PictureUpdate drawPicture(SDL_Surface* surface, const FrameImage& image, bool whole) {
    const FrameFit fit = fitFrame(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (whole) fillBars(surface, fit);
    int count = 1;
    if (oneToOne(fit)) {
        count = copyRows(surface, image, fit, whole);
    } else if (fit.size < kImageSize) {
        averageRows(surface, image, fit);
        rects[0] = SDL_Rect{fit.left, fit.top, fit.size, fit.size};
    } else {
        scaleRows(surface, image, fit);
        rects[0] = SDL_Rect{fit.left, fit.top, fit.size, fit.size};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        rects[0] = SDL_Rect{0, 0, surface->w, surface->h};
        count = 1;
    }
    return PictureUpdate{rects, count};
}
