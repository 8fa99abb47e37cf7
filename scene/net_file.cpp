#include "scene/net_file.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// A value longer than this is not one a person or a program writes for a float.
constexpr int32_t kMaxValueLength = 255;
// A line holds at most three values; one more shows that it has too many.
constexpr int32_t kMaxValuesKept = 4;

struct Line {
    int32_t number;       // 1-based
    int32_t valueCount;   // all values on the line, even those not kept
    char values[kMaxValuesKept][kMaxValueLength + 1];
};

struct Reader {
    std::FILE* stream;
    const char* path;
    char* problem;
    size_t capacity;
    NetFile* file;
    int32_t patch;        // the patch being read, 0-based
    int32_t point;        // its next control point, or -1 before its degree line
    bool countRead;
    int32_t lastFilledLine;  // the last line with a value, for what is missing at the end
    Line line;
};

Reader reader;

bool fail(const Line& line, const char* format, const char* a = "", const char* b = "") {
    char what[512];
    std::snprintf(what, sizeof what, format, a, b);
    std::snprintf(reader.problem, reader.capacity, "%s:%d: %s", reader.path, line.number, what);
    return false;
}

// A value as the message shows it: at most 40 characters, anything unprintable as '?'.
// Two slots, for the two values one message may show.
const char* shown(const char* value, int slot = 0) {
    static char texts[2][48];
    char* text = texts[slot];
    size_t n = 0;
    for (; value[n] != '\0' && n < 40; ++n) {
        const unsigned char c = static_cast<unsigned char>(value[n]);
        text[n] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    std::strcpy(text + n, value[n] != '\0' ? "..." : "");
    return text;
}

// from_chars reads no leading '+'; a file may well have one.
const char* skipPlus(const char* value) {
    return value[0] == '+' && value[1] != '\0' && value[1] != '+' && value[1] != '-' ? value + 1
                                                                                  : value;
}

bool wholeNumber(const char* value, int32_t* number) {
    const char* first = skipPlus(value);
    const char* last = first + std::strlen(first);
    const auto [end, error] = std::from_chars(first, last, *number);
    return error == std::errc() && end == last;
}

bool floatValue(const Line& line, const char* value, float* number) {
    const char* first = skipPlus(value);
    const char* last = first + std::strlen(first);
    const auto [end, error] = std::from_chars(first, last, *number, std::chars_format::general);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return fail(line, "\"%s\" is not a number", shown(value));
    }
    if (error == std::errc::result_out_of_range) {
        return fail(line, "%s does not fit a float (beyond about 3.4e38, or below 1.4e-45 but not 0)",
                    shown(value));
    }
    if (!std::isfinite(*number)) return fail(line, "%s is not a finite number", shown(value));
    return true;
}

bool readCountLine(const Line& line) {
    int32_t count = 0;
    if (line.valueCount != 1 || !wholeNumber(line.values[0], &count) || count < 0) {
        return fail(line, "the first line must be the number of patches alone");
    }
    if (count > kMaxNetPatches) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%d", kMaxNetPatches);
        return fail(line, "%s patches: at most %s can be read", shown(line.values[0]), limit);
    }
    reader.file->patchCount = count;
    reader.countRead = true;
    return true;
}

bool readDegreeLine(const Line& line) {
    int32_t degreeU = 0;
    int32_t degreeV = 0;
    if (line.valueCount != 2 || !wholeNumber(line.values[0], &degreeU) ||
        !wholeNumber(line.values[1], &degreeV)) {
        return fail(line, "a patch begins with a line of its two degrees, \"3 3\"");
    }
    if (degreeU != 3 || degreeV != 3) {
        return fail(line, "a patch of degrees %s %s: only bicubic patches (\"3 3\") can be read",
                    shown(line.values[0]), shown(line.values[1], 1));
    }
    reader.point = 0;
    return true;
}

bool readPointLine(const Line& line) {
    if (line.valueCount != 3) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", line.valueCount);
        return fail(line, "a control point is one line of three numbers, x y z; this line has %s",
                    count);
    }
    float xyz[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (!floatValue(line, line.values[i], &xyz[i])) return false;
    }
    reader.file->patches[reader.patch].points[reader.point] = ControlPoint{xyz[0], xyz[1], xyz[2]};
    if (++reader.point == kPointCount) {
        ++reader.patch;
        reader.point = -1;
    }
    return true;
}

bool readLine(const Line& line) {
    if (line.valueCount == 0) return true;  // blank lines are allowed anywhere
    reader.lastFilledLine = line.number;
    if (!reader.countRead) return readCountLine(line);
    if (reader.patch >= reader.file->patchCount) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", reader.file->patchCount);
        return fail(line, "more than the %s patch%s the first line gives", count,
                    reader.file->patchCount == 1 ? "" : "es");
    }
    return reader.point < 0 ? readDegreeLine(line) : readPointLine(line);
}

bool readStream() {
    Line& line = reader.line;
    line = Line{};
    line.number = 1;
    int32_t length = 0;  // of the value being read
    for (;;) {
        const int c = std::getc(reader.stream);
        const bool lineEnds = c == '\n' || c == EOF;
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
        if (lineEnds || space) {
            length = 0;
        } else {
            // At once, not at the line's end: a file with no line ends (a device, a
            // stray binary) must not be read to its end, or forever.
            if (length == kMaxValueLength) return fail(line, "a value of more than 255 characters");
            if (length == 0) ++line.valueCount;
            const int32_t kept = line.valueCount - 1;
            if (kept < kMaxValuesKept) {
                line.values[kept][length] = static_cast<char>(c);
                line.values[kept][length + 1] = '\0';
            }
            ++length;
        }
        if (!lineEnds) continue;
        if (c == EOF && std::ferror(reader.stream)) break;
        if (!readLine(line)) return false;
        if (c == EOF) break;
        const int32_t next = line.number + 1;
        line = Line{};
        line.number = next;
    }
    if (std::ferror(reader.stream)) {
        std::snprintf(reader.problem, reader.capacity, "%s: cannot be read: %s", reader.path,
                      std::strerror(errno));
        return false;
    }
    line.number = reader.lastFilledLine > 0 ? reader.lastFilledLine : 1;
    if (!reader.countRead) {
        return fail(line, "the file is empty: its first line must be the number of patches");
    }
    if (reader.patch < reader.file->patchCount) {
        char have[32];
        char want[32];
        const bool inPatch = reader.point >= 0;
        std::snprintf(have, sizeof have, "%d", reader.patch + (inPatch ? 1 : 0));
        std::snprintf(want, sizeof want, "%d", reader.file->patchCount);
        if (inPatch) {
            return fail(line, "the file ends in patch %s of the %s the first line gives", have, want);
        }
        return fail(line, "the file ends after %s of the %s patches the first line gives", have,
                    want);
    }
    return true;
}

// One value in its shortest form that reads back to the same float.
char* formatValue(char* at, char* end, float value) {
    return std::to_chars(at, end, value).ptr;
}

}  // namespace

bool readNetFile(const char* path, NetFile* file, char* problem, size_t capacity) {
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        std::snprintf(problem, capacity, "%s: cannot be opened: %s", path, std::strerror(errno));
        return false;
    }
    reader = Reader{stream, path, problem, capacity, file, 0, -1, false, 0, {}};
    file->patchCount = 0;
    const bool read = readStream();
    std::fclose(stream);
    return read;
}

size_t formatNetFile(const NetFile& file, char* text, size_t capacity) {
    // Written into a line buffer first, so that the caller's text is filled only as far
    // as it has room.
    char line[64];
    size_t size = 0;
    auto append = [&](const char* from, size_t length) {
        if (size + length > capacity) return false;
        std::memcpy(text + size, from, length);
        size += length;
        return true;
    };
    const int written = std::snprintf(line, sizeof line, "%d\n", file.patchCount);
    if (!append(line, static_cast<size_t>(written))) return 0;
    for (int32_t p = 0; p < file.patchCount && p < kMaxNetPatches; ++p) {
        if (!append("3 3\n", 4)) return 0;
        for (const ControlPoint& point : file.patches[p].points) {
            char* at = line;
            char* const end = line + sizeof line;
            at = formatValue(at, end, point.x);
            *at++ = ' ';
            at = formatValue(at, end, point.y);
            *at++ = ' ';
            at = formatValue(at, end, point.z);
            *at++ = '\n';
            if (!append(line, static_cast<size_t>(at - line))) return 0;
        }
    }
    return size;
}
