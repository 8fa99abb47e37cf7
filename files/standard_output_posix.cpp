#include "files/standard_output.h"

#include <cstdio>

bool writeStandardOutput(const void* bytes, size_t size) {
    return std::fwrite(bytes, 1, size, stdout) == size && std::fflush(stdout) == 0;
}
