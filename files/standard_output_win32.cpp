#include "files/standard_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

bool writeStandardOutput(const void* bytes, size_t size) {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);  // no "\r" added before each "\n"
    return std::fwrite(bytes, 1, size, stdout) == size && std::fflush(stdout) == 0;
}
