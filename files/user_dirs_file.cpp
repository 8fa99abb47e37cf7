#include "files/user_dirs_file.h"

#include <cstring>

namespace {

bool copyInto(const char* text, size_t length, char* out, size_t size) {
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

}  // namespace

bool documentsDirectory(const char* userDirs, const char* home, char* out, size_t size) {
    const char kKey[] = "XDG_DOCUMENTS_DIR=\"";
    for (const char* line = userDirs; line && *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
            const char* value = line + sizeof kKey - 1;
            const char* close = static_cast<const char*>(std::memchr(value, '"', length - (sizeof kKey - 1)));
            if (close) {
                const size_t valueLength = static_cast<size_t>(close - value);
                // "$HOME" alone means no documents directory of its own: the home.
                if (std::strncmp(value, "$HOME/", 6) == 0 && valueLength > 6) {
                    const size_t homeLength = std::strlen(home);
                    if (homeLength + valueLength - 5 > size) return false;
                    std::memcpy(out, home, homeLength);
                    return copyInto(value + 5, valueLength - 5, out + homeLength, size - homeLength);
                }
                if (value[0] == '/') return copyInto(value, valueLength, out, size);
            }
        }
        line = end ? end + 1 : line + length;
    }
    return copyInto(home, std::strlen(home), out, size);
}
