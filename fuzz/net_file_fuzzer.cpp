// Any net file, in either format: the reader takes it whole (line ends, blank lines,
// counts, numbers, commas, vertex numbers) and either refuses it with a reason or reads
// every patch; a net it reads is written out in its own format and read back to the same
// bits (the index format's tables and numbering base too), and writing that again gives
// the same text.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_directory.h"
#include "scene/net_file.h"

namespace {

constexpr const char* kNetFileName = "net.bpt";

NetFile first;
NetFile second;
char problem[512];
char firstText[kMaxNetFileText];
char secondText[kMaxNetFileText];

void writeWhole(const void* bytes, size_t size) {
    FILE* file = std::fopen(kNetFileName, "wb");
    if (file == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(bytes, 1, size, file) != size) __builtin_trap();
    if (std::fclose(file) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzDirectory();
    writeWhole(data, size);
    problem[0] = '\0';
    if (readNetFile(kNetFileName, &first, problem, sizeof problem)) {
        const size_t firstSize = formatNetFile(first, firstText, sizeof firstText);
        if (firstSize == 0) __builtin_trap();
        writeWhole(firstText, firstSize);
        if (!readNetFile(kNetFileName, &second, problem, sizeof problem)) __builtin_trap();
        if (second.patchCount != first.patchCount || second.format != first.format) __builtin_trap();
        if (hasVertexTable(first.format)) {
            if (second.numberBase != first.numberBase || second.vertexCount != first.vertexCount) __builtin_trap();
            const size_t tableBytes = static_cast<size_t>(first.patchCount) * sizeof first.patchVertices[0];
            const size_t vertexBytes = static_cast<size_t>(first.vertexCount) * sizeof(ControlPoint);
            if (std::memcmp(first.patchVertices, second.patchVertices, tableBytes) != 0) __builtin_trap();
            if (std::memcmp(first.vertices, second.vertices, vertexBytes) != 0) __builtin_trap();
        }
        const size_t patchBytes = static_cast<size_t>(first.patchCount) * sizeof(NetPatch);
        if (std::memcmp(first.patches, second.patches, patchBytes) != 0) __builtin_trap();
        const size_t secondSize = formatNetFile(second, secondText, sizeof secondText);
        if (secondSize != firstSize || std::memcmp(firstText, secondText, firstSize) != 0) __builtin_trap();
    } else if (problem[0] == '\0') {
        __builtin_trap();  // a refusal always says why
    }
    removeFilesExcept(nullptr);
    leaveFuzzDirectory();
    return 0;
}
