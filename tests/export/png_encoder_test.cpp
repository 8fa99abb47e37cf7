// The PNG encoder: what it writes decodes (libpng) to the pixels it was given, for the
// picture that needs the most of its arena (a frame of random bytes, which deflate
// cannot shrink) as for one that compresses to almost nothing, and with alpha; a
// picture beyond the arena's size is refused, leaving the file as it was.

#include "export/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/frame_image.h"

namespace {

std::vector<uint8_t> decode(const std::string& path, png_uint_32 format, int32_t* width, int32_t* height) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = format;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    *width = static_cast<int32_t>(image.width);
    *height = static_cast<int32_t>(image.height);
    return pixels;
}

struct PngEncoder : ::testing::Test {
    std::string path;
    void SetUp() override {
        char pattern[] = "/tmp/png_encoder_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        path = directory + "/picture.png";
    }
    void TearDown() override {
        std::remove(path.c_str());
        std::remove(directory.c_str());
    }
    std::string directory;
};

TEST_F(PngEncoder, FramesDecodeToTheirPixelsFromNoiseToFlat) {
    static uint8_t frame[kPixelCount * 4];
    for (const bool noise : {true, false}) {
        uint32_t state = 12345;
        for (uint8_t& byte : frame) {
            state = state * 1664525u + 1013904223u;
            byte = noise ? static_cast<uint8_t>(state >> 24) : 0;
        }
        FileFailure failure{};
        ASSERT_TRUE(writeFramePng(path.c_str(), frame, &failure)) << failure.reason;
        int32_t width = 0, height = 0;
        const std::vector<uint8_t> rgb = decode(path, PNG_FORMAT_RGB, &width, &height);
        ASSERT_EQ(width, kImageSize);
        ASSERT_EQ(height, kImageSize);
        ASSERT_EQ(rgb.size(), static_cast<size_t>(kPixelCount) * 3);
        int32_t mismatches = 0;
        for (int32_t pixel = 0; pixel < kPixelCount; ++pixel) {
            mismatches += rgb[pixel * 3] != frame[pixel * 4 + 2] || rgb[pixel * 3 + 1] != frame[pixel * 4 + 1] ||
                          rgb[pixel * 3 + 2] != frame[pixel * 4];
        }
        EXPECT_EQ(mismatches, 0) << (noise ? "noise" : "flat");
    }
}

TEST_F(PngEncoder, AlphaIsKeptAndATooLargePictureIsRefused) {
    std::vector<uint8_t> rgba(48 * 16 * 4);
    for (size_t k = 0; k < rgba.size(); ++k) rgba[k] = static_cast<uint8_t>(k * 7);
    FileFailure failure{};
    ASSERT_TRUE(writePng(path.c_str(), rgba.data(), 48, 16, 4, &failure)) << failure.reason;
    int32_t width = 0, height = 0;
    EXPECT_EQ(decode(path, PNG_FORMAT_RGBA, &width, &height), rgba);
    EXPECT_EQ(width, 48);

    static uint8_t large[kMaxPngPixelBytes + 4];
    EXPECT_FALSE(writePng(path.c_str(), large, 1000, 1000, 4, &failure));
    EXPECT_STREQ(failure.reason, "the picture is too large");
    EXPECT_EQ(decode(path, PNG_FORMAT_RGBA, &width, &height), rgba);  // the earlier file stays
}

}  // namespace
