// frame-icon FRAME.bgra ICON.png: makes the program's icon from its own start-up frame
// (a shot of the replay tool): the 512 x 512 square around the control net, halved to
// 256 x 256 by keeping the brightest of each 2 x 2 block in every channel, so that the
// one-pixel net lines and sample points stay as bright as on screen.

#include <png.h>

#include <cstdint>
#include <cstdio>

#include "files/file_store.h"

namespace {

constexpr int kFrameSize = 1000;
constexpr int kCropLeft = 214;  // the start-up net spans columns and rows 257..682
constexpr int kCropTop = 214;
constexpr int kIconSize = 256;

uint8_t frame[kFrameSize * kFrameSize * 4];  // blue, green, red, pick byte
uint8_t icon[kIconSize * kIconSize * 3];     // red, green, blue
uint8_t encoded[sizeof icon + 64 * 1024];    // the PNG: deflate never grows it by more

uint8_t brighter(uint8_t a, uint8_t b) { return a > b ? a : b; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame-icon FRAME.bgra ICON.png\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    const bool read = in && std::fread(frame, 1, sizeof frame, in) == sizeof frame &&
                      std::fgetc(in) == EOF;
    if (in) std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "frame-icon: %s is not a frame of %d x %d pixels\n", argv[1],
                     kFrameSize, kFrameSize);
        return 1;
    }
    for (int row = 0; row < kIconSize; ++row) {
        for (int column = 0; column < kIconSize; ++column) {
            uint8_t* out = icon + (row * kIconSize + column) * 3;
            out[0] = out[1] = out[2] = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int y = kCropTop + row * 2 + dy;
                    const int x = kCropLeft + column * 2 + dx;
                    const uint8_t* pixel = frame + (y * kFrameSize + x) * 4;
                    for (int channel = 0; channel < 3; ++channel) {
                        out[channel] = brighter(out[channel], pixel[2 - channel]);
                    }
                }
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kIconSize;
    image.height = kIconSize;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = sizeof encoded;
    if (!png_image_write_to_memory(&image, encoded, &size, 0, icon, 0, nullptr)) {
        std::fprintf(stderr, "frame-icon: cannot encode %s: %s\n", argv[2], image.message);
        return 1;
    }
    FileFailure failure;
    if (!replaceFile(argv[2], encoded, size, &failure)) {
        std::fprintf(stderr, "frame-icon: cannot write %s: %s\n", argv[2], failure.reason);
        return 1;
    }
    return 0;
}
