#include "scene/net_line_reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

struct LineReader {
    ReadableFile source;
    const char* path;
    char* problem;
    size_t capacity;
    int32_t lastFilledLine;  // the last line with a value
    bool readFailed;         // the last read stopped because the file could not be read
    NetLine line;
};

LineReader reader;

// The file's bytes through a static buffer rather than a stdio stream, whose buffer is
// allocated: a save reads the file again, and nothing is allocated after start-up.
struct ByteSource {
    int error;  // errno of a failed read, or 0
    int32_t at, end;
    unsigned char buffer[1 << 16];
};

ByteSource bytes;

int nextByte() {
    if (bytes.at == bytes.end) {
        const int64_t got = readFileBytes(reader.source, bytes.buffer, sizeof bytes.buffer, &bytes.error);
        if (got <= 0) return EOF;
        bytes.at = 0;
        bytes.end = static_cast<int32_t>(got);
    }
    return bytes.buffer[bytes.at++];
}

void startLine(NetLine* line, int32_t number) {
    line->number = number;
    line->valueCount = 0;
    line->fieldCount = 0;
    line->fieldsWellFormed = true;
    line->values[0][0] = '\0';
    line->fields[0][0] = '\0';
}

// from_chars reads no leading '+'; a file may well have one.
const char* skipPlus(const char* value) {
    return value[0] == '+' && value[1] != '\0' && value[1] != '+' && value[1] != '-' ? value + 1
                                                                                  : value;
}

}  // namespace

bool failNetLine(int32_t line, const char* format, const char* a, const char* b) {
    char what[512];
    std::snprintf(what, sizeof what, format, a, b);
    std::snprintf(reader.problem, reader.capacity, "%s:%d: %s", reader.path, line, what);
    return false;
}

const char* netNumberText(int32_t value, int slot) {
    static char texts[2][16];
    std::snprintf(texts[slot], sizeof texts[slot], "%d", value);
    return texts[slot];
}

const char* shownNetValue(const char* value, int slot) {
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

bool readNetWholeNumber(const char* value, int32_t* number) {
    const char* first = skipPlus(value);
    const char* last = first + std::strlen(first);
    const auto [end, error] = std::from_chars(first, last, *number);
    return error == std::errc() && end == last;
}

bool readNetFloat(const NetLine& line, const char* value, float* number) {
    const char* first = skipPlus(value);
    const char* last = first + std::strlen(first);
    const auto [end, error] = std::from_chars(first, last, *number, std::chars_format::general);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return failNetLine(line.number, "\"%s\" is not a number", shownNetValue(value));
    }
    if (error == std::errc::result_out_of_range) {
        return failNetLine(line.number,
                           "%s does not fit a float (beyond about 3.4e38, or below 1.4e-45 but not 0)",
                           shownNetValue(value));
    }
    if (!std::isfinite(*number)) return failNetLine(line.number, "%s is not a finite number", shownNetValue(value));
    return true;
}

bool isNetCommaLine(const NetLine& line, int32_t count) {
    return line.fieldsWellFormed && line.fieldCount == count;
}

int32_t lastFilledNetLine() { return reader.lastFilledLine > 0 ? reader.lastFilledLine : 1; }

bool readNetLines(ReadableFile source, const char* path, char* problem, size_t capacity,
                  bool (*take)(const NetLine& line)) {
    reader.source = source;
    reader.path = path;
    reader.problem = problem;
    reader.capacity = capacity;
    reader.lastFilledLine = 0;
    reader.readFailed = false;
    bytes.error = 0;
    bytes.at = bytes.end = 0;
    NetLine& line = reader.line;
    startLine(&line, 1);
    int32_t length = 0;       // of the value being read
    int32_t fieldLength = 0;  // of the field being read
    bool fieldEnded = false;  // a space followed the field's value
    bool carriageReturn = false;  // the byte before was a CR, which only a LF may follow
    for (;;) {
        const int c = nextByte();
        // Text and its line ends only: a control byte (a NUL inside a number, say) must not
        // end a value early and be dropped by the next save.
        if (carriageReturn && c != '\n') return failNetLine(line.number, "a carriage return without a line feed after it");
        carriageReturn = c == '\r';
        if (c != EOF && (c < 0x20 || c == 0x7F) && c != '\t' && c != '\n' && c != '\r') {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(c));
            return failNetLine(line.number, "byte %s, a control character, where a net file has text", byte);
        }
        const bool lineEnds = c == '\n' || c == EOF;
        const bool space = c == ' ' || c == '\t' || c == '\r';
        if (lineEnds || space) {
            length = 0;
            if (fieldLength > 0) fieldEnded = true;
        } else {
            // At once, not at the line's end: a file with no line ends (a stray binary)
            // must not be read to its end.
            if (length == kMaxNetValueLength) return failNetLine(line.number, "a value of more than 255 characters");
            if (length == 0) ++line.valueCount;
            const int32_t kept = line.valueCount - 1;
            if (kept < kMaxNetValuesKept) {
                line.values[kept][length] = static_cast<char>(c);
                line.values[kept][length + 1] = '\0';
            }
            ++length;
            if (line.fieldCount == 0) line.fieldCount = 1;
            if (c == ',') {
                if (fieldLength == 0) line.fieldsWellFormed = false;  // ",," or a leading comma
                ++line.fieldCount;
                fieldLength = 0;
                fieldEnded = false;
                if (line.fieldCount <= kMaxNetFieldsKept) line.fields[line.fieldCount - 1][0] = '\0';
            } else {
                if (fieldEnded) line.fieldsWellFormed = false;  // two values in one field
                const int32_t field = line.fieldCount - 1;
                // Spaces inside a field (already not well formed) can make it longer than
                // any one value: what is kept stops at the value's limit.
                if (field < kMaxNetFieldsKept && fieldLength < kMaxNetValueLength) {
                    line.fields[field][fieldLength] = static_cast<char>(c);
                    line.fields[field][fieldLength + 1] = '\0';
                }
                ++fieldLength;
            }
        }
        if (!lineEnds) continue;
        if (line.fieldCount > 0 && fieldLength == 0) line.fieldsWellFormed = false;  // a trailing comma
        if (c == EOF && bytes.error != 0) break;
        if (line.valueCount != 0) {
            reader.lastFilledLine = line.number;
            if (!take(line)) return false;
        }
        if (c == EOF) break;
        startLine(&line, line.number + 1);
        fieldLength = 0;
        fieldEnded = false;
    }
    if (bytes.error != 0) {
        std::snprintf(reader.problem, reader.capacity, "%s: cannot be read: %s", reader.path,
                      std::strerror(bytes.error));
        reader.readFailed = true;
        return false;
    }
    return true;
}

bool netLinesUnreadable() { return reader.readFailed; }
