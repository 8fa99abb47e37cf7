#include "platform/headless/replay_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/mesh_export.h"
#if BEZIER_PNG
#include "export/png_encoder.h"
#endif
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

#if BEZIER_PNG
// Encodes the frame as a PNG, in the encoder's arena; on failure says why.
bool encodePicture(const char* file, const uint8_t* frame, PngBytes* png, OutputFailure* failure) {
    FileFailure stored{};
    if (encodeFramePng(frame, png, &stored)) return true;
    fail(failure, file, stored.reason);
    return false;
}
#endif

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
#if BEZIER_PNG
    // Both files are written and on the disk before either replaces its old copy, so a
    // shot is the new pair or the old pair.
    const FileName picture = withExtension(name, ".png");
    PngBytes png{};
    if (!encodePicture(picture.text, frame, &png, failure)) return false;
    const FileContents files[] = {{raw.text, frame, kFrameBytes}, {picture.text, png.data, png.size}};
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
    // The WebAssembly build, whose memory is fixed and small, writes the raw frame only.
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
