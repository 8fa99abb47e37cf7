#include "export/png_encoder.h"

#include <cstdio>
#include <cstring>

#include "raster/frame_image.h"

namespace {

// stb_image_write takes its memory from here; the arena is emptied before each picture,
// and the encoded bytes stay in it until then.
// Its peak for a picture of kMaxPngPixelBytes that does not compress at all (random
// bytes) is about 20 MB on a 64-bit build: the filtered rows, the deflate hash chains
// (16384 buckets of at most 16 entries, grown by doubling) and the output, grown the
// same way. Less for pictures that compress, and on 32-bit builds.
constexpr size_t kArenaBytes = 28u * 1024 * 1024;
alignas(16) uint8_t arena[kArenaBytes];
size_t arenaUsed;

size_t rounded(size_t size) { return (size + 15) & ~size_t{15}; }

void* arenaAllocate(size_t size) {
    if (rounded(size) > kArenaBytes - arenaUsed) return nullptr;  // bounded above: never
    void* block = arena + arenaUsed;
    arenaUsed += rounded(size);
    return block;
}

// The block on top of the arena grows in place; any other moves to the top.
void* arenaReallocate(void* block, size_t oldSize, size_t newSize) {
    if (block == nullptr) return arenaAllocate(newSize);
    uint8_t* bytes = static_cast<uint8_t*>(block);
    if (bytes + rounded(oldSize) == arena + arenaUsed) {
        const size_t start = static_cast<size_t>(bytes - arena);
        if (rounded(newSize) > kArenaBytes - start) return nullptr;
        arenaUsed = start + rounded(newSize);
        return block;
    }
    void* moved = arenaAllocate(newSize);
    if (moved != nullptr) std::memcpy(moved, block, oldSize < newSize ? oldSize : newSize);
    return moved;
}

}  // namespace

#define STBIW_MALLOC(size) arenaAllocate(size)
#define STBIW_REALLOC_SIZED(block, oldSize, newSize) arenaReallocate(block, oldSize, newSize)
#define STBIW_FREE(block) ((void)(block))
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

uint8_t rgb[kPixelCount * 3];

void tell(FileFailure* failure, const char* reason) {
    if (failure) std::snprintf(failure->reason, sizeof failure->reason, "%s", reason);
}

}  // namespace

bool encodePng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, PngBytes* png,
               FileFailure* failure) {
    *png = PngBytes{nullptr, 0};
    if (width < 1 || height < 1 || channels < 3 || channels > 4 ||
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels) >
            kMaxPngPixelBytes) {
        tell(failure, "the picture is too large");
        return false;
    }
    // The last picture's bytes are given up only now; the new one stays until the next.
    arenaUsed = 0;
    int size = 0;
    const uint8_t* bytes = stbi_write_png_to_mem(pixels, width * channels, width, height, channels, &size);
    if (bytes == nullptr) {
        tell(failure, "the picture could not be encoded");
        return false;
    }
    *png = PngBytes{bytes, static_cast<size_t>(size)};
    return true;
}

bool encodeFramePng(const uint8_t* frame, PngBytes* png, FileFailure* failure) {
    for (int32_t pixel = 0; pixel < kPixelCount; ++pixel) {
        rgb[pixel * 3 + 0] = frame[pixel * 4 + 2];
        rgb[pixel * 3 + 1] = frame[pixel * 4 + 1];
        rgb[pixel * 3 + 2] = frame[pixel * 4 + 0];
    }
    return encodePng(rgb, kImageSize, kImageSize, 3, png, failure);
}

bool writePng(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t channels,
              FileFailure* failure) {
    PngBytes png{};
    return encodePng(pixels, width, height, channels, &png, failure) && replaceFile(path, png.data, png.size, failure);
}

bool writeFramePng(const char* path, const uint8_t* frame, FileFailure* failure) {
    PngBytes png{};
    return encodeFramePng(frame, &png, failure) && replaceFile(path, png.data, png.size, failure);
}
