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
bool writePicture(const char* file, const uint8_t* frame, OutputFailure* failure) {
    FileFailure stored{};
    if (writeFramePng(file, frame, &stored)) return true;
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
    const FileName picture = withExtension(name, ".png");
#if BEZIER_PNG
    return replaceWholeFile(raw.text, frame, kFrameBytes, failure) &&
           writePicture(picture.text, frame, failure);
#else
    // The WebAssembly build, whose memory is fixed and small, writes the raw frame only.
    (void)picture;
    return replaceWholeFile(raw.text, frame, kFrameBytes, failure);
#endif
}

bool keepExport(const char* name, OutputFailure* failure) {
    int source;
    do {
        source = open(kExportFileName, O_RDONLY | O_CLOEXEC | O_BINARY);
    } while (source < 0 && errno == EINTR);
    const char* readProblem = nullptr;
    size_t size = 0;
    if (source < 0) {
        readProblem = std::strerror(errno);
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
