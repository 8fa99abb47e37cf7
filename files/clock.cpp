#include "files/clock.h"

#include <chrono>
#include <ctime>

uint64_t steadyMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int64_t secondsSince1970() { return static_cast<int64_t>(std::time(nullptr)); }
