#pragma once
// PNG pictures, encoded by stb_image_write (header-only, so every build has the same
// encoder and writes the same bytes) out of a static arena: no allocation, and the
// file is replaced whole through the file store.

#include <cstddef>
#include <cstdint>

#include "files/file_store.h"

// The largest picture: a frame's 1000 x 1000 RGB bytes. The arena is sized for it.
constexpr size_t kMaxPngPixelBytes = 3000000;

// Writes `width` x `height` pixels of `channels` bytes each (3: red, green, blue; 4: and
// alpha), top row first, as an 8-bit PNG to `path`. Fails, leaving `path` as it was,
// when the picture is larger than kMaxPngPixelBytes or the file cannot be written.
bool writePng(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
              int32_t channels, FileFailure* failure);

// The frame (blue, green, red, pick byte per pixel) as an 8-bit RGB PNG of 1000 x 1000.
bool writeFramePng(const char* path, const uint8_t* frame, FileFailure* failure);
