// What the end-to-end tests need beyond xdotool:
//   x11_helper close WINDOW          asks the window to close, as a window manager's close
//                                    button does (a WM_DELETE_WINDOW client message)
//   x11_helper capture WINDOW FILE   writes the window's top-left 1000 x 1000 pixels as
//                                    4,000,000 bytes blue, green, red, 0
//   x11_helper compare A B           compares the blue, green and red bytes of two such
//                                    images (the 4th byte, the pick byte, is ignored)
//   x11_helper marker FILE           prints "X Y K" for a pixel whose pick byte names
//                                    control point K: a press there picks that point
//   x11_helper shows WINDOW FILE     compares the window's whole client area with the
//                                    frame FILE as the program shows it at that size:
//                                    scaled to the centred square (averaged where it is
//                                    smaller than the frame), black around it
//   x11_helper shows-at WINDOW FILE X Y W H [TOLERANCE]   the same for the client area
//                                    W x H at (X, Y) of the window (a window with its
//                                    frame drawn in it); with TOLERANCE, a picture the
//                                    system stretched by rules of its own passes where no
//                                    8 x 8 block's mean channel is off by more than that
//                                    (printed)
//   x11_helper distance A B SIZE     prints that block distance between frames A and B
//                                    as shown in a square of side SIZE
//   x11_helper to-client W H X Y     prints the client position, in a W x H client area,
//                                    of the pixel that shows frame pixel (X, Y)
//   x11_helper to-frame W H X Y      prints the frame pixel that client position (X, Y)
//                                    of a W x H client area shows; the mouse maps so too
//   x11_helper pieces WINDOW [X Y W H]   prints how many pieces the green lines of the
//                                    window (or its client area W x H at (X, Y)) fall
//                                    into (8-connected green pixels)
//   x11_helper pieces-of FILE SIZE nearest|averaged   the same for the frame FILE shown in
//                                    a square of side SIZE by nearest pixel or averaged
//   x11_helper footprint-press FILE W H   prints "X Y K FX FY": a client pixel (X, Y) of a
//                                    W x H client area whose own frame pixel belongs to no
//                                    marker but whose footprint picks marker K, and a
//                                    pixel (FX, FY) of that marker
// WINDOW is an X window id as xdotool prints it. Exit status 0 on success (compare: the
// images are identical), 1 otherwise.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/frame_fit.h"
#include "platform/frame_scaling.h"

namespace {

constexpr int kSize = 1000;
constexpr size_t kImageBytes = static_cast<size_t>(kSize) * kSize * 4;

uint8_t first[kImageBytes];
uint8_t second[kImageBytes];
FrameImage frame;            // `second` as a frame, to be averaged
uint32_t averaged[kPixelCount];

Display* openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) std::fprintf(stderr, "x11_helper: cannot open display %s\n", XDisplayName(nullptr));
    return display;
}

Window windowArgument(const char* text) {
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

bool readImage(const char* path, uint8_t* bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "x11_helper: cannot read %s\n", path);
        return false;
    }
    const size_t got = std::fread(bytes, 1, kImageBytes, file);
    const bool longer = std::fgetc(file) != EOF;
    std::fclose(file);
    if (got != kImageBytes || longer) {
        std::fprintf(stderr, "x11_helper: %s is not %zu bytes\n", path, kImageBytes);
        return false;
    }
    return true;
}

int closeWindow(Window window) {
    Display* display = openDisplay();
    if (!display) return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

// The channel's 8 bits out of a pixel value, wherever the visual keeps them.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<uint8_t>(value * 255 / maximum);
}

// The window's pixels at (left, top), width x height, as B,G,R,0 bytes row after row; the
// whole window when width is 0 (its size then in *width and *height).
bool readWindow(Window window, int left, int top, int* width, int* height, uint8_t* out, int largest) {
    Display* display = openDisplay();
    if (!display) return false;
    if (*width == 0) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        *width = attributes.width, *height = attributes.height;
    }
    if (*width > largest || *height > largest) {
        std::fprintf(stderr, "x11_helper: %dx%d pixels are more than %d a side\n", *width, *height, largest);
        XCloseDisplay(display);
        return false;
    }
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(*width),
                              static_cast<unsigned>(*height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x11_helper: cannot read window 0x%lx\n", window);
        XCloseDisplay(display);
        return false;
    }
    for (int y = 0; y < *height; ++y) {
        for (int x = 0; x < *width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* bytes = out + (static_cast<size_t>(y) * *width + x) * 4;
            bytes[0] = channel(pixel, image->blue_mask);
            bytes[1] = channel(pixel, image->green_mask);
            bytes[2] = channel(pixel, image->red_mask);
            bytes[3] = 0;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

int captureWindow(Window window, const char* path) {
    int width = kSize, height = kSize;
    if (!readWindow(window, 0, 0, &width, &height, first, kSize)) return 1;
    FILE* file = std::fopen(path, "wb");
    const bool written = file && std::fwrite(first, 1, kImageBytes, file) == kImageBytes;
    if (file && std::fclose(file) != 0) return 1;
    if (!written) std::fprintf(stderr, "x11_helper: cannot write %s\n", path);
    return written ? 0 : 1;
}

int compareImages(const char* a, const char* b) {
    if (!readImage(a, first) || !readImage(b, second)) return 1;
    long differing = 0;
    long firstDifference = -1;
    for (long i = 0; i < static_cast<long>(kSize) * kSize; ++i) {
        if (std::memcmp(first + i * 4, second + i * 4, 3) == 0) continue;
        if (differing++ == 0) firstDifference = i;
    }
    if (differing == 0) return 0;
    const uint8_t* p = first + firstDifference * 4;
    const uint8_t* q = second + firstDifference * 4;
    std::printf("%ld pixels differ; the first at (%ld, %ld): B,G,R %u,%u,%u against %u,%u,%u\n",
                differing, firstDifference % kSize, firstDifference / kSize, p[0], p[1], p[2], q[0],
                q[1], q[2]);
    return 1;
}

// The marker pixel with the most marker pixels of the same point around it, so that a
// press lands well inside the marker.
int findMarker(const char* path) {
    if (!readImage(path, first)) return 1;
    int bestX = -1, bestY = -1, bestPoint = -1, bestScore = -1;
    for (int y = 2; y < kSize - 2; ++y) {
        for (int x = 2; x < kSize - 2; ++x) {
            const uint8_t point = first[(static_cast<size_t>(y) * kSize + x) * 4 + 3];
            if (point > 15) continue;
            int score = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    score += first[(static_cast<size_t>(y + dy) * kSize + (x + dx)) * 4 + 3] == point;
                }
            }
            if (score > bestScore) {
                bestX = x, bestY = y, bestPoint = point, bestScore = score;
            }
        }
    }
    if (bestPoint < 0) {
        std::fprintf(stderr, "x11_helper: no marker pixel in %s\n", path);
        return 1;
    }
    std::printf("%d %d %d\n", bestX, bestY, bestPoint);
    return 0;
}

// The client pixel nearest to the middle of frame pixel `frame`'s area, one that shows it.
int32_t clientCoordinate(int32_t frame, int32_t offset, int32_t size) {
    int32_t client = offset + static_cast<int32_t>(floorDivide((2 * static_cast<int64_t>(frame) + 1) * size, 2 * kSize));
    while (frameCoordinate(client, offset, size) > frame) --client;
    while (frameCoordinate(client, offset, size) < frame) ++client;
    return client;
}

int mapPosition(bool toClient, char** argv) {
    const FrameFit fit = fitFrame(std::atoi(argv[2]), std::atoi(argv[3]));
    const int32_t x = std::atoi(argv[4]), y = std::atoi(argv[5]);
    if (toClient) {
        std::printf("%d %d\n", clientCoordinate(x, fit.left, fit.size), clientCoordinate(y, fit.top, fit.size));
    } else {
        std::printf("%d %d\n", frameCoordinate(x, fit.left, fit.size), frameCoordinate(y, fit.top, fit.size));
    }
    return 0;
}

// The client area at (left, top) of the window, width x height, or the whole window
// when width is 0.
// The client area pictures compareShown works on, as B,G,R,x bytes, row after row.
constexpr int kMaxCompared = 2048;
uint8_t shownBytes[kMaxCompared * kMaxCompared * 4];
uint8_t expectedBytes[kMaxCompared * kMaxCompared * 4];

// The frame in `second` as the program shows it in a client area of width x height:
// scaled to the centred square (averaged where smaller), black around it.
void expectedPicture(int width, int height, uint8_t* out) {
    const FrameFit fit = fitFrame(width, height);
    const bool smaller = fit.size < kImageSize;
    if (smaller) {
        std::memcpy(frame.pixels, second, kImageBytes);
        averageFrame(frame, fit.size, averaged, fit.size);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* expected = out + (static_cast<size_t>(y) * width + x) * 4;
            std::memset(expected, 0, 4);
            if (x < fit.left || x >= fit.left + fit.size || y < fit.top || y >= fit.top + fit.size) continue;
            if (smaller) {
                std::memcpy(expected, &averaged[(y - fit.top) * fit.size + (x - fit.left)], 3);
            } else {
                const size_t at = (static_cast<size_t>(frameCoordinate(y, fit.top, fit.size)) * kSize +
                                   static_cast<size_t>(frameCoordinate(x, fit.left, fit.size))) * 4;
                std::memcpy(expected, second + at, 3);
            }
        }
    }
}

// The largest difference of a channel's mean over any block of 8 x 8 pixels (the last
// ones narrower) between two pictures: small where one is the other stretched by rules
// of its own, large where they show different frames.
int blockDistance(const uint8_t* a, const uint8_t* b, int width, int height) {
    constexpr int kBlock = 8;
    int largest = 0;
    for (int by = 0; by < height; by += kBlock) {
        for (int bx = 0; bx < width; bx += kBlock) {
            long sum[3] = {0, 0, 0};
            int count = 0;
            for (int y = by; y < std::min(by + kBlock, height); ++y) {
                for (int x = bx; x < std::min(bx + kBlock, width); ++x, ++count) {
                    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += a[at + c] - b[at + c];
                }
            }
            for (int c = 0; c < 3; ++c) largest = std::max(largest, static_cast<int>(std::labs(sum[c]) / count));
        }
    }
    return largest;
}

// The client area at (left, top) of the window, width x height, or the whole window
// when width is 0. `tolerance` < 0: every pixel as expected; otherwise no 8 x 8 block's
// mean channel off by more than it.
int compareShown(Window window, const char* path, int left, int top, int width, int height, int tolerance) {
    if (!readImage(path, second)) return 1;
    if (!readWindow(window, left, top, &width, &height, shownBytes, kMaxCompared)) return 1;
    expectedPicture(width, height, expectedBytes);
    if (tolerance >= 0) {
        const int distance = blockDistance(shownBytes, expectedBytes, width, height);
        std::printf("an 8 x 8 block's mean differs by %d of %dx%d\n", distance, width, height);
        return distance <= tolerance ? 0 : 1;
    }
    long differing = 0;
    int largest = 0;
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        const uint8_t* shown = shownBytes + i * 4;
        const uint8_t* expected = expectedBytes + i * 4;
        if (std::memcmp(shown, expected, 3) == 0) continue;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(shown[c] - expected[c]));
        if (differing++ == 0) {
            std::printf("the first difference at (%ld, %ld) of %dx%d: B,G,R %u,%u,%u, expected %u,%u,%u\n", i % width,
                        i / width, width, height, shown[0], shown[1], shown[2], expected[0], expected[1], expected[2]);
        }
    }
    if (differing != 0) std::printf("%ld pixels differ, a channel by at most %d\n", differing, largest);
    return differing == 0 ? 0 : 1;
}

// The block distance between two frames as the program shows them in a square of `size`.
int framesDistance(const char* a, const char* b, int size) {
    if (!readImage(a, second) || size < 1 || size > kMaxCompared) return 1;
    expectedPicture(size, size, shownBytes);
    if (!readImage(b, second)) return 1;
    expectedPicture(size, size, expectedBytes);
    std::printf("%d\n", blockDistance(shownBytes, expectedBytes, size, size));
    return 0;
}

// Green enough to be a net line, also where averaged with black or a white marker.
bool greenish(const uint8_t bgr[3]) { return bgr[1] >= 48 && bgr[1] > bgr[0] + 24 && bgr[1] > bgr[2] + 24; }

int32_t pieceLabel[kSize * kSize];
int32_t pieceStack[kSize * kSize];

// 8-connected pieces of the green pixels of an image of width x height, B,G,R,x bytes.
long countPieces(const uint8_t* image, int width, int height) {
    for (int i = 0; i < width * height; ++i) pieceLabel[i] = 0;
    long pieces = 0;
    for (int start = 0; start < width * height; ++start) {
        if (pieceLabel[start] != 0 || !greenish(image + start * 4)) continue;
        ++pieces;
        int top = 0;
        pieceStack[top++] = start;
        pieceLabel[start] = 1;
        while (top > 0) {
            const int at = pieceStack[--top];
            const int x = at % width, y = at / width;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const int next = ny * width + nx;
                    if (pieceLabel[next] != 0 || !greenish(image + next * 4)) continue;
                    pieceLabel[next] = 1;
                    pieceStack[top++] = next;
                }
            }
        }
    }
    return pieces;
}

// The client area at (left, top) of the window, width x height, or the whole window
// when width is 0.
int windowPieces(Window window, int left, int top, int width, int height) {
    if (!readWindow(window, left, top, &width, &height, shownBytes, kSize)) return 1;
    std::printf("%ld\n", countPieces(shownBytes, width, height));
    return 0;
}

int framePieces(const char* path, int size, bool averagedPicture) {
    if (!readImage(path, second) || size < 1 || size > kSize) return 1;
    std::memcpy(frame.pixels, second, kImageBytes);
    if (averagedPicture && size < kSize) {
        averageFrame(frame, size, averaged, size);
    } else {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                averaged[y * size + x] = frame.pixels[frameCoordinate(y, 0, size) * kSize + frameCoordinate(x, 0, size)];
    }
    std::printf("%ld\n", countPieces(reinterpret_cast<const uint8_t*>(averaged), size, size));
    return 0;
}

int footprintPress(const char* path, int width, int height) {
    if (!readImage(path, second)) return 1;
    const FrameFit fit = fitFrame(width, height);
    auto pickAt = [](int x, int y) { return second[(static_cast<size_t>(y) * kSize + x) * 4 + 3]; };
    for (int cy = fit.top; cy < fit.top + fit.size; ++cy) {
        for (int cx = fit.left; cx < fit.left + fit.size; ++cx) {
            if (pickAt(frameCoordinate(cx, fit.left, fit.size), frameCoordinate(cy, fit.top, fit.size)) < 16) continue;
            const PixelFootprint f = frameFootprint(cx, cy, fit);
            int picked = -1, fx = 0, fy = 0;
            for (int y = f.top; y < f.bottom; ++y) {
                for (int x = f.left; x < f.right; ++x) {
                    if (pickAt(x, y) < 16 && pickAt(x, y) > picked) picked = pickAt(x, y), fx = x, fy = y;
                }
            }
            if (picked < 0) continue;
            std::printf("%d %d %d %d %d\n", cx, cy, picked, fx, fy);
            return 0;
        }
    }
    std::fprintf(stderr, "x11_helper: no client pixel of %dx%d picks only by its footprint in %s\n", width, height, path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return closeWindow(windowArgument(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "capture") == 0) return captureWindow(windowArgument(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0) return compareImages(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "marker") == 0) return findMarker(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "shows") == 0) return compareShown(windowArgument(argv[2]), argv[3], 0, 0, 0, 0, -1);
    if ((argc == 8 || argc == 9) && std::strcmp(argv[1], "shows-at") == 0) {
        return compareShown(windowArgument(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                            std::atoi(argv[6]), std::atoi(argv[7]), argc == 9 ? std::atoi(argv[8]) : -1);
    }
    if (argc == 5 && std::strcmp(argv[1], "distance") == 0) return framesDistance(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 6 && std::strcmp(argv[1], "to-client") == 0) return mapPosition(true, argv);
    if (argc == 6 && std::strcmp(argv[1], "to-frame") == 0) return mapPosition(false, argv);
    if (argc == 3 && std::strcmp(argv[1], "pieces") == 0) return windowPieces(windowArgument(argv[2]), 0, 0, 0, 0);
    if (argc == 7 && std::strcmp(argv[1], "pieces") == 0) {
        return windowPieces(windowArgument(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                            std::atoi(argv[6]));
    }
    if (argc == 5 && std::strcmp(argv[1], "pieces-of") == 0) {
        return framePieces(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "averaged") == 0);
    }
    if (argc == 5 && std::strcmp(argv[1], "footprint-press") == 0) {
        return footprintPress(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    std::fprintf(stderr, "usage: x11_helper close WINDOW | capture WINDOW FILE | compare A B | marker FILE |\n"
                 "       shows WINDOW FILE | shows-at WINDOW FILE X Y W H [TOLERANCE] | distance A B SIZE |\n"
                 "       to-client W H X Y |\n"
                 "       to-frame W H X Y | pieces WINDOW [X Y W H] | pieces-of FILE SIZE nearest|averaged |\n"
                 "       footprint-press FILE W H\n");
    return 1;
}
