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
#include "platform/headless/output_names.h"
#include "raster/frame_image.h"

namespace {

constexpr int32_t kFrameBytes = kPixelCount * 4;

void fail(OutputFailure* failure, const char* file, const char* reason) {
    failure->action = "cannot write";
    std::snprintf(failure->file, sizeof failure->file, "%s", file);
    std::snprintf(failure->reason, sizeof failure->reason, "%s", reason);
}

// Replaces `file` whole through the file store, or reports why it could not.
bool replaceWholeFile(const char* file, const uint8_t* bytes, size_t size,
                      OutputFailure* failure) {
    FileFailure stored{};
    if (replaceFile(file, bytes, size, &stored)) return true;
    fail(failure, file, stored.reason);
    return false;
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

// The encoded picture, built whole in memory and then replaced in one step like every
// other output. An RGB picture of 1000 x 1000 that does not compress at all takes
// 3,001,000 bytes of rows in stored deflate blocks, plus a few bytes per block and chunk.
uint8_t pngBytes[3200 * 1024];

// What the PNG callbacks need: how much is encoded, and what went wrong.
struct PngTarget {
    size_t size;
    char libpngReason[128];  // libpng's message when it gave up
};

PngTarget pngTarget;

void pngError(png_structp png, png_const_charp message) {
    std::snprintf(pngTarget.libpngReason, sizeof pngTarget.libpngReason, "%s", message);
    std::longjmp(png_jmpbuf(png), 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep bytes, png_size_t size) {
    if (size > sizeof pngBytes - pngTarget.size) png_error(png, "the picture is too large");
    std::memcpy(pngBytes + pngTarget.size, bytes, size);
    pngTarget.size += size;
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

// Encodes the frame as a PNG in pngBytes; on failure says why.
bool encodePicture(const char* file, const uint8_t* frame, OutputFailure* failure) {
    pngTarget = PngTarget{0, {}};
    pngArenaUsed = 0;
    const bool encoded = encodePng(frame);
    pngArenaUsed = 0;
    if (!encoded) fail(failure, file, pngTarget.libpngReason);
    return encoded;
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

// The export as keep read it: the whole file is read before the copy is replaced, so a
// copy onto a file it reads from can never empty that file.
uint8_t keptBytes[1024 * 1024];

}  // namespace

bool writeShot(const char* name, const uint8_t* frame, OutputFailure* failure) {
    const FileName raw = withExtension(name, ".bgra");
#if BEZIER_REPLAY_PNG
    // Both files are written and on the disk before either replaces its old copy, so a
    // shot is the new pair or the old pair.
    const FileName picture = withExtension(name, ".png");
    if (!encodePicture(picture.text, frame, failure)) return false;
    const FileContents files[] = {{raw.text, frame, kFrameBytes}, {picture.text, pngBytes, pngTarget.size}};
    FileFailure stored{};
    if (replaceFiles(files, 2, &stored)) return true;
    if (stored.filesReplaced == 0) {
        fail(failure, files[stored.failedFile].path, stored.reason);
    } else {
        fail(failure, picture.text, "");
        std::snprintf(failure->reason, sizeof failure->reason,
                      "%s (%s is already the new frame; the old %s is kept)", stored.reason,
                      raw.text, picture.text);
    }
    return false;
#else
    // A build without libpng (the Windows one) writes the raw frame only.
    return replaceWholeFile(raw.text, frame, kFrameBytes, failure);
#endif
}

bool keepExport(const char* name, OutputFailure* failure) {
    // Not blocking on the open: a FIFO in the export's place is refused at once, not
    // waited on, and nothing but a regular file is copied.
    int source;
    do {
        source = open(kExportFileName, O_RDONLY | O_CLOEXEC | O_BINARY | O_NONBLOCK);
    } while (source < 0 && errno == EINTR);
    const char* readProblem = nullptr;
    size_t size = 0;
    struct stat status{};
    if (source < 0) {
        readProblem = std::strerror(errno);
    } else if (fstat(source, &status) != 0) {
        readProblem = std::strerror(errno);
        close(source);
    } else if (!S_ISREG(status.st_mode)) {
        readProblem = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(source);
    } else {
        for (;;) {
            const ssize_t got = read(source, keptBytes + size, sizeof keptBytes - size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                readProblem = std::strerror(errno);
                break;
            }
            if (got == 0) break;
            size += static_cast<size_t>(got);
            if (size == sizeof keptBytes) {
                readProblem = "larger than 1 MiB, the most keep copies";
                break;
            }
        }
        close(source);
    }
    if (readProblem != nullptr) {
        fail(failure, kExportFileName, readProblem);
        failure->action = "cannot read";
        return false;
    }
    // Copying the export onto itself leaves it as it is.
    if (isExportName(name)) return true;
    const FileName copy = withExtension(name, ".3ds");
    return replaceWholeFile(copy.text, keptBytes, size, failure);
}
