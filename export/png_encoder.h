#pragma once
// PNG pictures, encoded by stb_image_write (header-only, so every build has the same
// encoder and writes the same bytes) out of a static arena: no allocation, and the
// file is replaced whole through the file store.

#include <cstddef>
#include <cstdint>

#include "files/file_store.h"

// The largest picture: a frame's 1000 x 1000 RGB bytes. The arena is sized for it.
constexpr size_t kMaxPngPixelBytes = 3000000;

// An encoded picture, in the encoder's arena: valid until the next picture is encoded.
struct PngBytes {
    const uint8_t* data;
    size_t size;
};

// Encodes `width` x `height` pixels of `channels` bytes each (3: red, green, blue; 4: and
// alpha), top row first, as an 8-bit PNG. Fails, with the reason, when the picture is
// larger than kMaxPngPixelBytes.
bool encodePng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, PngBytes* png,
               FileFailure* failure);

// The frame (blue, green, red, pick byte per pixel) as an 8-bit RGB PNG of 1000 x 1000.
bool encodeFramePng(const uint8_t* frame, PngBytes* png, FileFailure* failure);

// The same, encoded and then replaced whole at `path`; a failure leaves `path` as it was.
bool writePng(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
              int32_t channels, FileFailure* failure);
bool writeFramePng(const char* path, const uint8_t* frame, FileFailure* failure);
