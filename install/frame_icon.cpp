// frame-icon OUTDIR: makes the program's icons from its own drawing: the frame of the
// README's turned view in filled mode, as the frame pipeline draws it, cropped to the
// square around what it shows.
//   bezier-SIZE.png  for SIZE 16, 24, 32, 48, 64, 128 and 256: the net and the markers
//                    thickened to stay visible (about 1.3 icon pixels wide), then every
//                    icon pixel the average of the frame pixels it covers, black counted
//                    as transparent
//   bezier.ico       the same pictures as one Windows icon (PNG entries), which the
//                    Windows program's resources hold (platform/win32/bezier.ico, a copy
//                    the tests hold to this one: the cross build cannot run frame-icon)
//   window_icon.cpp  the 64-pixel picture's RGBA bytes, for the desktop program's window
//   bezier.svg       the same view drawn from the same geometry, in the frame's order:
//                    the net, the markers, and over them the mesh's triangles far to
//                    near, in the colours the frame gives them

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/frame_pipeline.h"
#include "export/png_encoder.h"
#include "files/file_store.h"
#include "platform/window_icon.h"

namespace {

constexpr int32_t kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int32_t kMaxIcon = 256;
constexpr int32_t kMargin = 8;  // frame pixels around the drawing

uint32_t thick[kPixelCount];              // the frame with the overlay thickened
uint8_t icon[kMaxIcon * kMaxIcon * 4];    // red, green, blue, alpha
char svg[256 * 1024];
size_t svgUsed;

bool isOverlay(uint32_t pixel) { return pixel == kNetPixel || (pixel >> 24) < kPointCount; }
uint8_t channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

struct Square {
    int32_t left, top, side;
};

// The smallest square (with a margin) around every pixel that is not black.
Square drawnSquare() {
    int32_t left = kImageSize, top = kImageSize, right = -1, bottom = -1;
    for (int32_t row = 0; row < kImageSize; ++row) {
        for (int32_t column = 0; column < kImageSize; ++column) {
            if ((frameImage.pixels[row * kImageSize + column] & 0xFFFFFFu) == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    int32_t side = std::max(right - left, bottom - top) + 1 + 2 * kMargin;
    side = std::min(side, kImageSize);
    const int32_t x = std::clamp((left + right + 1 - side) / 2, 0, kImageSize - side);
    const int32_t y = std::clamp((top + bottom + 1 - side) / 2, 0, kImageSize - side);
    return {x, y, side};
}

// Every overlay pixel (net, marker) spread over the square of `radius` around it; a
// marker wins over the net.
void thickenOverlay(int32_t radius) {
    std::memcpy(thick, frameImage.pixels, sizeof thick);
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t row = 0; row < kImageSize; ++row) {
            for (int32_t column = 0; column < kImageSize; ++column) {
                const uint32_t pixel = frameImage.pixels[row * kImageSize + column];
                if (!isOverlay(pixel) || (pass == 0) != (pixel == kNetPixel)) continue;
                for (int32_t y = std::max(0, row - radius); y <= std::min(kImageSize - 1, row + radius); ++y) {
                    for (int32_t x = std::max(0, column - radius); x <= std::min(kImageSize - 1, column + radius); ++x) {
                        thick[y * kImageSize + x] = pixel;
                    }
                }
            }
        }
    }
}

// Icon pixel (i, j) averages the frame pixels whose centres fall in its share of the
// square; the colour over the drawn ones only, the alpha their part of all.
void averageInto(const Square& square, int32_t size) {
    for (int32_t j = 0; j < size; ++j) {
        for (int32_t i = 0; i < size; ++i) {
            const int32_t x0 = square.left + i * square.side / size, x1 = square.left + (i + 1) * square.side / size;
            const int32_t y0 = square.top + j * square.side / size, y1 = square.top + (j + 1) * square.side / size;
            uint32_t sum[3] = {0, 0, 0}, drawn = 0, all = 0;
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    const uint32_t pixel = thick[y * kImageSize + x];
                    ++all;
                    if ((pixel & 0xFFFFFFu) == 0) continue;
                    ++drawn;
                    sum[0] += channel(pixel, 16);
                    sum[1] += channel(pixel, 8);
                    sum[2] += channel(pixel, 0);
                }
            }
            uint8_t* out = icon + (j * size + i) * 4;
            for (int c = 0; c < 3; ++c) out[c] = drawn ? static_cast<uint8_t>((sum[c] + drawn / 2) / drawn) : 0;
            out[3] = static_cast<uint8_t>((drawn * 255 + all / 2) / all);
        }
    }
}

void say(const char* format, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0,
         double f = 0) {
    const int written = std::snprintf(svg + svgUsed, sizeof svg - svgUsed, format, a, b, c, d, e, f);
    if (written > 0) svgUsed = std::min(sizeof svg - 1, svgUsed + static_cast<size_t>(written));
}

void sayColour(uint32_t pixel) {
    svgUsed += static_cast<size_t>(std::snprintf(svg + svgUsed, sizeof svg - svgUsed, "#%02x%02x%02x",
                                                 channel(pixel, 16), channel(pixel, 8), channel(pixel, 0)));
}

uint32_t frameAt(double x, double y) {
    const int32_t column = std::clamp(static_cast<int32_t>(x + 0.5), 0, kImageSize - 1);
    const int32_t row = std::clamp(static_cast<int32_t>(y + 0.5), 0, kImageSize - 1);
    return frameImage.pixels[row * kImageSize + column];
}

void makeSvg(const Square& square) {
    const double line = square.side / 80.0;
    say("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"%g %g %g %g\">\n",
        square.left, square.top, square.side, square.side);
    // The net: its rows and its columns.
    say("<g fill=\"none\" stroke=\"#00ff00\" stroke-width=\"%g\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n", line);
    for (int32_t way = 0; way < 2; ++way) {
        for (int32_t a = 0; a < 4; ++a) {
            say("<polyline points=\"");
            for (int32_t b = 0; b < 4; ++b) {
                const ControlPoint& p = controlNet.view[way == 0 ? 4 * a + b : 4 * b + a];
                say("%g,%g ", p.x + kScreenOffset, p.y + kScreenOffset);
            }
            say("\"/>\n");
        }
    }
    say("</g>\n<g fill=\"#ffffff\">\n");
    for (const ControlPoint& p : controlNet.view) {
        say("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/>\n", p.x + kScreenOffset - line,
            p.y + kScreenOffset - line, 2 * line, 2 * line);
    }
    say("</g>\n");
    // The triangles far to near (view z grows away), each in the frame's colour at its
    // centre, with an outline of the same colour that closes the seams between them.
    int32_t order[kTriangleCount];
    double depth[kTriangleCount];
    for (int32_t t = 0; t < kTriangleCount; ++t) {
        order[t] = t;
        depth[t] = 0;
        for (const uint16_t k : gridMesh.triangles[t].index) depth[t] += gridMesh.vertices[k].z;
    }
    std::stable_sort(order, order + kTriangleCount, [&depth](int32_t a, int32_t b) { return depth[a] > depth[b]; });
    for (const int32_t t : order) {
        const MeshVertex* v[3];
        for (int c = 0; c < 3; ++c) v[c] = &gridMesh.vertices[gridMesh.triangles[t].index[c]];
        const double cx = (v[0]->x + v[1]->x + v[2]->x) / 3 + kScreenOffset;
        const double cy = (v[0]->y + v[1]->y + v[2]->y) / 3 + kScreenOffset;
        say("<path d=\"M%g %gL%g %g", v[0]->x + kScreenOffset, v[0]->y + kScreenOffset,
            v[1]->x + kScreenOffset, v[1]->y + kScreenOffset);
        say("L%g %gZ\" fill=\"", v[2]->x + kScreenOffset, v[2]->y + kScreenOffset);
        sayColour(frameAt(cx, cy));
        say("\" stroke=\"");
        sayColour(frameAt(cx, cy));
        say("\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n");
    }
    say("</svg>\n");
}

// The Windows icon file: its directory, an entry per size, then each size's PNG.
uint8_t ico[512 * 1024];
size_t icoUsed;

void putLittle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void startIco(int32_t count) {
    putLittle(ico, 0, 2);
    putLittle(ico + 2, 1, 2);  // an icon, not a cursor
    putLittle(ico + 4, static_cast<uint32_t>(count), 2);
    icoUsed = 6 + 16 * static_cast<size_t>(count);
}

bool addIcoEntry(int32_t index, int32_t size, const PngBytes& png) {
    if (icoUsed + png.size > sizeof ico) return false;
    uint8_t* entry = ico + 6 + 16 * index;
    entry[0] = entry[1] = static_cast<uint8_t>(size == 256 ? 0 : size);  // 0 means 256
    entry[2] = entry[3] = 0;                                            // no palette
    putLittle(entry + 4, 1, 2);                                         // planes
    putLittle(entry + 6, 32, 2);                                        // bits a pixel
    putLittle(entry + 8, static_cast<uint32_t>(png.size), 4);
    putLittle(entry + 12, static_cast<uint32_t>(icoUsed), 4);
    std::memcpy(ico + icoUsed, png.data, png.size);
    icoUsed += png.size;
    return true;
}

// The window icon's bytes as a source file of the program.
char windowIcon[kWindowIconSize * kWindowIconSize * 4 * 6 + 1024];
size_t windowIconText() {
    size_t used = static_cast<size_t>(std::snprintf(windowIcon, sizeof windowIcon,
        "// Made by frame-icon from the program's own drawing: the window's icon, RGBA.\n"
        "#include \"platform/window_icon.h\"\n\n"
        "const uint8_t kWindowIconPixels[kWindowIconSize * kWindowIconSize * 4] = {"));
    for (int32_t i = 0; i < kWindowIconSize * kWindowIconSize * 4; ++i) {
        used += static_cast<size_t>(std::snprintf(windowIcon + used, sizeof windowIcon - used, "%s%u,",
                                                  i % 16 == 0 ? "\n    " : "", icon[i]));
    }
    used += static_cast<size_t>(std::snprintf(windowIcon + used, sizeof windowIcon - used, "\n};\n"));
    return used;
}

bool store(const char* path, bool written, const FileFailure& failure) {
    if (!written) std::fprintf(stderr, "frame-icon: cannot write %s: %s\n", path, failure.reason);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame-icon OUTDIR\n");
        return 2;
    }
    // The README's turned view: the cursor at (300, 200) while turning, then Space.
    resetProgramState();
    interaction.angleSourceZ = 300;
    interaction.angleSourceX = 200;
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    const Square square = drawnSquare();

    char path[4096];
    FileFailure failure{};
    constexpr int32_t kSizeCount = static_cast<int32_t>(sizeof kSizes / sizeof kSizes[0]);
    startIco(kSizeCount);
    for (int32_t index = 0; index < kSizeCount; ++index) {
        const int32_t size = kSizes[index];
        // Lines 2r + 1 frame pixels wide: about 1.3 icon pixels at every size.
        thickenOverlay(std::max(0, static_cast<int32_t>(0.65 * square.side / size)));
        averageInto(square, size);
        std::snprintf(path, sizeof path, "%s/bezier-%d.png", argv[1], size);
        PngBytes png{};
        if (!store(path, encodePng(icon, size, size, 4, &png, &failure), failure)) return 1;
        if (!addIcoEntry(index, size, png)) {
            std::fprintf(stderr, "frame-icon: the icon file has no room for the %d-pixel picture\n", size);
            return 1;
        }
        if (!store(path, replaceFile(path, png.data, png.size, &failure), failure)) return 1;
        if (size == kWindowIconSize) {
            std::snprintf(path, sizeof path, "%s/window_icon.cpp", argv[1]);
            if (!store(path, replaceFile(path, windowIcon, windowIconText(), &failure), failure)) return 1;
        }
    }
    std::snprintf(path, sizeof path, "%s/bezier.ico", argv[1]);
    if (!store(path, replaceFile(path, ico, icoUsed, &failure), failure)) return 1;
    makeSvg(square);
    std::snprintf(path, sizeof path, "%s/bezier.svg", argv[1]);
    return store(path, replaceFile(path, svg, svgUsed, &failure), failure) ? 0 : 1;
}
