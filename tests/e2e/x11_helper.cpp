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
//   x11_helper shows-at WINDOW FILE X Y W H   the same for the client area W x H at (X, Y)
//                                    of the window (a window with its frame drawn in it)
//   x11_helper to-client W H X Y     prints the client position, in a W x H client area,
//                                    of the pixel that shows frame pixel (X, Y)
//   x11_helper to-frame W H X Y      prints the frame pixel that client position (X, Y)
//                                    of a W x H client area shows; the mouse maps so too
// WINDOW is an X window id as xdotool prints it. Exit status 0 on success (compare: the
// images are identical), 1 otherwise.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

int captureWindow(Window window, const char* path) {
    Display* display = openDisplay();
    if (!display) return 1;
    XImage* image = XGetImage(display, window, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x11_helper: cannot read window 0x%lx\n", window);
        return 1;
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = first + (static_cast<size_t>(y) * kSize + x) * 4;
            out[0] = channel(pixel, image->blue_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->red_mask);
            out[3] = 0;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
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
int compareShown(Window window, const char* path, int left, int top, int width, int height) {
    if (!readImage(path, second)) return 1;
    Display* display = openDisplay();
    if (!display) return 1;
    if (width == 0) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        width = attributes.width;
        height = attributes.height;
    }
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x11_helper: cannot read window 0x%lx\n", window);
        return 1;
    }
    const FrameFit fit = fitFrame(width, height);
    const bool smaller = fit.size < kImageSize;  // averaged, as the program shows it
    if (smaller) {
        std::memcpy(frame.pixels, second, kImageBytes);
        averageFrame(frame, fit.size, averaged, fit.size);
    }
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const uint8_t shown[3] = {channel(pixel, image->blue_mask), channel(pixel, image->green_mask),
                                      channel(pixel, image->red_mask)};
            const bool inside = x >= fit.left && x < fit.left + fit.size && y >= fit.top && y < fit.top + fit.size;
            uint8_t expected[3] = {0, 0, 0};
            if (inside && smaller) {
                const uint32_t pixel = averaged[(y - fit.top) * fit.size + (x - fit.left)];
                expected[0] = static_cast<uint8_t>(pixel), expected[1] = static_cast<uint8_t>(pixel >> 8);
                expected[2] = static_cast<uint8_t>(pixel >> 16);
            } else if (inside) {
                const size_t at = (static_cast<size_t>(frameCoordinate(y, fit.top, fit.size)) * kSize +
                                   static_cast<size_t>(frameCoordinate(x, fit.left, fit.size))) * 4;
                std::memcpy(expected, second + at, 3);
            }
            if (std::memcmp(shown, expected, 3) == 0) continue;
            if (differing++ == 0) {
                std::printf("the first difference at (%d, %d) of %dx%d: B,G,R %u,%u,%u, expected %u,%u,%u\n", x, y,
                            width, height, shown[0], shown[1], shown[2], expected[0], expected[1], expected[2]);
            }
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (differing != 0) std::printf("%ld pixels differ\n", differing);
    return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return closeWindow(windowArgument(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "capture") == 0) return captureWindow(windowArgument(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0) return compareImages(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "marker") == 0) return findMarker(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "shows") == 0) return compareShown(windowArgument(argv[2]), argv[3], 0, 0, 0, 0);
    if (argc == 8 && std::strcmp(argv[1], "shows-at") == 0) {
        return compareShown(windowArgument(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                            std::atoi(argv[6]), std::atoi(argv[7]));
    }
    if (argc == 6 && std::strcmp(argv[1], "to-client") == 0) return mapPosition(true, argv);
    if (argc == 6 && std::strcmp(argv[1], "to-frame") == 0) return mapPosition(false, argv);
    std::fprintf(stderr, "usage: x11_helper close WINDOW | capture WINDOW FILE | compare A B | marker FILE |\n"
                 "       shows WINDOW FILE | shows-at WINDOW FILE X Y W H | to-client W H X Y |\n"
                 "       to-frame W H X Y\n");
    return 1;
}
