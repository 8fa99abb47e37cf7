#include "platform/headless/replay_output.h"

#if BEZIER_REPLAY_PNG
#include <png.h>
#endif

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "export/mesh_export.h"
#include "platform/headless/file_calls.h"
#include "raster/frame_image.h"

namespace {

constexpr int32_t kFrameBytes = kPixelCount * 4;

void fail(OutputFailure* failure, const char* file, const char* reason) {
    failure->action = "cannot write";
    std::snprintf(failure->file, sizeof failure->file, "%s", file);
    std::snprintf(failure->reason, sizeof failure->reason, "%s", reason);
}

int createFile(const char* file) {
    int descriptor;
    do {
        descriptor = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_BINARY, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Writes all of the bytes, or returns false with errno set.
bool writeAll(int descriptor, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {  // no progress and no reason: do not spin
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Closes and reports the first error, if any, of the writes and the close.
bool finishFile(int descriptor, bool written, const char* file, OutputFailure* failure) {
    int error = written ? 0 : errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    fail(failure, file, std::strerror(error));
    return false;
}

bool writeWholeFile(const char* file, const uint8_t* bytes, size_t size,
                    OutputFailure* failure) {
    const int descriptor = createFile(file);
    if (descriptor < 0) {
        fail(failure, file, std::strerror(errno));
        return false;
    }
    return finishFile(descriptor, writeAll(descriptor, bytes, size), file, failure);
}

#if BEZIER_REPLAY_PNG
// libpng and its zlib take their memory from a static arena that is emptied after each
// picture, so writing a PNG allocates nothing. A 1000-pixel-wide RGB image needs about
// 300 KB (the deflate window and hash chains, and a few row buffers).
alignas(16) uint8_t pngArena[2 * 1024 * 1024];
size_t pngArenaUsed;

png_voidp arenaAllocate(png_structp, png_alloc_size_t size) {
    const size_t rounded = (size + 15) & ~size_t{15};
    if (rounded < size || rounded > sizeof pngArena - pngArenaUsed) return nullptr;
    void* block = pngArena + pngArenaUsed;
    pngArenaUsed += rounded;
    return block;
}

void arenaFree(png_structp, png_voidp) {}

// What the PNG callbacks need: where to write, and what went wrong.
struct PngTarget {
    int descriptor;
    int writeError;          // errno of a failed write, or 0
    char libpngReason[128];  // libpng's message when it gave up
};

PngTarget pngTarget;

void pngError(png_structp png, png_const_charp message) {
    std::snprintf(pngTarget.libpngReason, sizeof pngTarget.libpngReason, "%s", message);
    std::longjmp(png_jmpbuf(png), 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep bytes, png_size_t size) {
    if (!writeAll(pngTarget.descriptor, bytes, size)) {
        pngTarget.writeError = errno;
        png_error(png, "write failed");
    }
}

void pngFlush(png_structp) {}

uint8_t rgbRow[kImageSize * 3];

// libpng reports errors by longjmp; what must survive the jump is static, so no local
// variable of this frame is read after it.
png_structp pngWriter;
png_infop pngInfo;

bool encodePng(const uint8_t* frame) {
    pngWriter = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning,
                                          nullptr, arenaAllocate, arenaFree);
    if (pngWriter == nullptr) {
        std::snprintf(pngTarget.libpngReason, sizeof pngTarget.libpngReason,
                      "libpng could not start");
        return false;
    }
    pngInfo = png_create_info_struct(pngWriter);
    if (setjmp(png_jmpbuf(pngWriter)) != 0) {
        png_destroy_write_struct(&pngWriter, &pngInfo);
        return false;
    }
    if (pngInfo == nullptr) png_error(pngWriter, "libpng could not start");
    png_set_write_fn(pngWriter, nullptr, pngWrite, pngFlush);
    png_set_IHDR(pngWriter, pngInfo, kImageSize, kImageSize, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pngWriter, pngInfo);
    for (int32_t row = 0; row < kImageSize; ++row) {
        const uint8_t* pixel = frame + row * kImageSize * 4;
        for (int32_t column = 0; column < kImageSize; ++column, pixel += 4) {
            rgbRow[column * 3 + 0] = pixel[2];
            rgbRow[column * 3 + 1] = pixel[1];
            rgbRow[column * 3 + 2] = pixel[0];
        }
        png_write_row(pngWriter, rgbRow);
    }
    png_write_end(pngWriter, nullptr);
    png_destroy_write_struct(&pngWriter, &pngInfo);
    return true;
}

bool writePng(const char* file, const uint8_t* frame, OutputFailure* failure) {
    const int descriptor = createFile(file);
    if (descriptor < 0) {
        fail(failure, file, std::strerror(errno));
        return false;
    }
    pngTarget = PngTarget{descriptor, 0, {}};
    pngArenaUsed = 0;
    const bool encoded = encodePng(frame);
    pngArenaUsed = 0;
    if (!encoded) {
        const int error = pngTarget.writeError;
        close(descriptor);
        fail(failure, file, error != 0 ? std::strerror(error) : pngTarget.libpngReason);
        return false;
    }
    return finishFile(descriptor, true, file, failure);
}
#endif  // BEZIER_REPLAY_PNG

// The names of one output: NAME plus its extension.
struct FileName {
    char text[80];
};

FileName withExtension(const char* name, const char* extension) {
    FileName file;
    std::snprintf(file.text, sizeof file.text, "%s%s", name, extension);
    return file;
}

uint8_t copyBuffer[64 * 1024];

}  // namespace

bool writeShot(const char* name, const uint8_t* frame, OutputFailure* failure) {
    const FileName raw = withExtension(name, ".bgra");
    const FileName picture = withExtension(name, ".png");
#if BEZIER_REPLAY_PNG
    return writeWholeFile(raw.text, frame, kFrameBytes, failure) &&
           writePng(picture.text, frame, failure);
#else
    // A build without libpng (the Windows one) writes the raw frame only.
    (void)picture;
    return writeWholeFile(raw.text, frame, kFrameBytes, failure);
#endif
}

bool keepExport(const char* name, OutputFailure* failure) {
    const FileName copy = withExtension(name, ".3ds");
    int source;
    do {
        source = open(kExportFileName, O_RDONLY | O_CLOEXEC | O_BINARY);
    } while (source < 0 && errno == EINTR);
    if (source < 0) {
        fail(failure, kExportFileName, std::strerror(errno));
        failure->action = "cannot read";
        return false;
    }
    const int target = createFile(copy.text);
    if (target < 0) {
        fail(failure, copy.text, std::strerror(errno));
        close(source);
        return false;
    }
    bool written = true;
    for (;;) {
        const ssize_t got = read(source, copyBuffer, sizeof copyBuffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            fail(failure, kExportFileName, std::strerror(errno));
            failure->action = "cannot read";
            close(source);
            close(target);
            return false;
        }
        if (got == 0) break;
        if (!writeAll(target, copyBuffer, static_cast<size_t>(got))) {
            written = false;
            break;
        }
    }
    close(source);
    return finishFile(target, written, copy.text, failure);
}
