/*
 * Splits a path at its file name, builds a temporary name from the two parts, and recognises such
 * a name once its X's have been filled in.
 */
#include "files/temporary_names.h"

#include <cstdio>
#include <cstring>

size_t fileNameStart(std::string_view path, bool windowsSeparators) {
    for (size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        // The scan runs backwards, so the first separator met is the last one; a colon counts only
        // as the second character, as in "C:net", which gives 2.
        if (c == '/' || (windowsSeparators && (c == '\\' || (c == ':' && i == 2)))) return i;
    }
    return 0;
}

bool temporaryPathFor(const char* path, bool windowsSeparators, char* temporary, size_t size) {
    const std::string_view whole(path);
    const size_t start = fileNameStart(whole, windowsSeparators);
    std::string_view name = whole.substr(start);
    if (name.empty()) return false;
    // 1 + 5 + 6 = 12, so a name over 243 bytes keeps its first 243.
    const size_t added = 1 + (sizeof kTemporaryMarker - 1) + kTemporaryRandomLength;
    if (name.size() > kMaxFileNameLength - added) name = name.substr(0, kMaxFileNameLength - added);
    const int length = std::snprintf(temporary, size, "%.*s.%.*s%sXXXXXX", static_cast<int>(start),
                                     path, static_cast<int>(name.size()), name.data(), kTemporaryMarker);
    return length > 0 && static_cast<size_t>(length) < size;
}

bool isTemporaryName(std::string_view name) {
    const size_t marker = sizeof kTemporaryMarker - 1;
    // A dot, at least one character of the target's name, the marker, the random part.
    if (name.size() < 2 + marker + kTemporaryRandomLength || name[0] != '.') return false;
    // Measured from the end, so a target name that itself contains the marker still matches; the
    // length check above keeps the subtraction from wrapping.
    const std::string_view tail = name.substr(name.size() - marker - kTemporaryRandomLength);
    if (tail.substr(0, marker) != kTemporaryMarker) return false;
    for (const char c : tail.substr(marker)) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}
