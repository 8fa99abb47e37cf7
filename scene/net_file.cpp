#include "scene/net_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "files/read_file.h"

namespace {

// A value longer than this is not one a person or a program writes for a float.
constexpr int32_t kMaxValueLength = 255;
// A patch-format line holds at most three values; one more shows that it has too many.
constexpr int32_t kMaxValuesKept = 4;
// An index-format line holds at most 16 fields; one more shows that it has too many.
constexpr int32_t kMaxFieldsKept = kPointCount + 1;

// One line, split two ways: into runs of non-space characters (the patch format's
// values) and into comma-separated fields (the index format's).
struct Line {
    int32_t number;       // 1-based
    int32_t valueCount;   // all values on the line, even those not kept
    char values[kMaxValuesKept][kMaxValueLength + 1];
    int32_t fieldCount;   // commas + 1 once the line has anything on it
    bool fieldsWellFormed;  // each field one value, with nothing but spaces around it
    char fields[kMaxFieldsKept][kMaxValueLength + 1];
};

// Where the reader is in the file.
enum class Stage : uint8_t {
    Count,         // the first line
    First,         // the line after it, which tells the format
    PatchDegrees,  // patch format: a patch's "3 3"
    PatchPoints,   // patch format: its points
    Table,         // index format: the patch lines
    VertexCount,   // index format: the number of vertices
    Vertices,      // index format: the vertex lines
    Done,          // everything the counts promise has been read
};

struct Reader {
    ReadableFile source;     // the open file
    const char* path;
    char* problem;
    size_t capacity;
    NetFile* file;
    Stage stage;
    int32_t patch;           // the patch being read, 0-based
    int32_t point;           // its next control point (patch format)
    int32_t vertex;          // the next vertex (index format)
    int32_t lastFilledLine;  // the last line with a value, for what is missing at the end
    int32_t smallestNumber;  // of the patch table, for its numbering base
    int32_t largestNumber;
    int32_t largestLine;     // the line that holds the largest, to blame it
    Line line;
};

Reader reader;

bool fail(const Line& line, const char* format, const char* a = "", const char* b = "") {
    char what[512];
    std::snprintf(what, sizeof what, format, a, b);
    std::snprintf(reader.problem, reader.capacity, "%s:%d: %s", reader.path, line.number, what);
    return false;
}

const char* numberText(int32_t value, int slot = 0) {
    static char texts[2][16];
    std::snprintf(texts[slot], sizeof texts[slot], "%d", value);
    return texts[slot];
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

// What a comma line with a stray space or comma has, for its message.
constexpr const char kNotSeparated[] = "values that commas do not separate one by one";

// A line of nothing but `count` comma-separated fields.
bool commaLine(const Line& line, int32_t count) {
    return line.fieldsWellFormed && line.fieldCount == count;
}

bool readCountLine(const Line& line) {
    int32_t count = 0;
    if (line.valueCount != 1 || !wholeNumber(line.values[0], &count) || count < 0) {
        return fail(line, "the first line must be the number of patches alone");
    }
    if (count > kMaxNetPatches) {
        return fail(line, "%s patches: at most %s can be read", shown(line.values[0]),
                    numberText(kMaxNetPatches));
    }
    reader.file->patchCount = count;
    reader.stage = count == 0 ? Stage::Done : Stage::First;
    return true;
}

bool readDegreeLine(const Line& line) {
    int32_t degreeU = 0;
    int32_t degreeV = 0;
    if (line.valueCount != 2 || !wholeNumber(line.values[0], &degreeU) ||
        !wholeNumber(line.values[1], &degreeV)) {
        return fail(line, reader.patch == 0
                              ? "a patch begins with a line of its two degrees, \"3 3\" (or, in the "
                                "index format, of its 16 comma-separated vertex numbers)"
                              : "a patch begins with a line of its two degrees, \"3 3\"");
    }
    if (degreeU != 3 || degreeV != 3) {
        return fail(line, "a patch of degrees %s %s: only bicubic patches (\"3 3\") can be read",
                    shown(line.values[0]), shown(line.values[1], 1));
    }
    reader.point = 0;
    reader.stage = Stage::PatchPoints;
    return true;
}

bool readPointLine(const Line& line) {
    if (line.valueCount != 3) {
        return fail(line, "a control point is one line of three numbers, x y z; this line has %s",
                    numberText(line.valueCount));
    }
    float xyz[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (!floatValue(line, line.values[i], &xyz[i])) return false;
    }
    reader.file->patches[reader.patch].points[reader.point] = ControlPoint{xyz[0], xyz[1], xyz[2]};
    if (++reader.point == kPointCount) {
        reader.point = 0;
        reader.stage = ++reader.patch == reader.file->patchCount ? Stage::Done : Stage::PatchDegrees;
    }
    return true;
}

bool readTableLine(const Line& line) {
    if (!commaLine(line, kPointCount)) {
        return fail(line, "a patch is one line of 16 comma-separated vertex numbers; this line has %s",
                    line.fieldsWellFormed ? numberText(line.fieldCount) : kNotSeparated);
    }
    int32_t* numbers = reader.file->patchVertices[reader.patch];
    for (int32_t k = 0; k < kPointCount; ++k) {
        if (!wholeNumber(line.fields[k], &numbers[k]) || numbers[k] < 0) {
            return fail(line, "\"%s\" is not a vertex number (a whole number from 0)", shown(line.fields[k]));
        }
        if (numbers[k] < reader.smallestNumber) reader.smallestNumber = numbers[k];
        if (numbers[k] > reader.largestNumber) {
            reader.largestNumber = numbers[k];
            reader.largestLine = line.number;
        }
    }
    if (++reader.patch == reader.file->patchCount) reader.stage = Stage::VertexCount;
    return true;
}

bool readVertexCountLine(const Line& line) {
    int32_t count = 0;
    if (commaLine(line, kPointCount)) {
        return fail(line, "more than the %s patch%s the first line gives", numberText(reader.file->patchCount),
                    reader.file->patchCount == 1 ? "" : "es");
    }
    if (line.valueCount != 1 || !wholeNumber(line.values[0], &count) || count < 0) {
        return fail(line, "after the patches comes the number of vertices alone");
    }
    if (count > kMaxNetVertices) {
        return fail(line, "%s vertices: at most %s can be read", shown(line.values[0]),
                    numberText(kMaxNetVertices));
    }
    NetFile& file = *reader.file;
    file.vertexCount = count;
    file.numberBase = reader.smallestNumber == 0 ? 0 : 1;
    if (reader.largestNumber - file.numberBase >= count) {
        Line blamed{};
        blamed.number = reader.largestLine;
        return fail(blamed, "vertex %s is not in the table of %s vertices", numberText(reader.largestNumber),
                    numberText(count, 1));
    }
    for (int32_t p = 0; p < file.patchCount; ++p) {
        for (int32_t& number : file.patchVertices[p]) number -= file.numberBase;
    }
    reader.vertex = 0;
    reader.stage = count == 0 ? Stage::Done : Stage::Vertices;
    return true;
}

bool readVertexLine(const Line& line) {
    if (!commaLine(line, 3)) {
        return fail(line, "a vertex is one line of three comma-separated numbers, x, y, z; this line has %s",
                    line.fieldsWellFormed ? numberText(line.fieldCount) : kNotSeparated);
    }
    float xyz[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (!floatValue(line, line.fields[i], &xyz[i])) return false;
    }
    reader.file->vertices[reader.vertex] = ControlPoint{xyz[0], xyz[1], xyz[2]};
    if (++reader.vertex == reader.file->vertexCount) reader.stage = Stage::Done;
    return true;
}

bool readLine(const Line& line) {
    if (line.valueCount == 0) return true;  // blank lines are allowed anywhere
    reader.lastFilledLine = line.number;
    switch (reader.stage) {
        case Stage::Count: return readCountLine(line);
        case Stage::First:
            if (commaLine(line, kPointCount)) {
                reader.file->format = NetFormat::Indexed;
                reader.stage = Stage::Table;
                return readTableLine(line);
            }
            return readDegreeLine(line);
        case Stage::PatchDegrees: return readDegreeLine(line);
        case Stage::PatchPoints: return readPointLine(line);
        case Stage::Table: return readTableLine(line);
        case Stage::VertexCount: return readVertexCountLine(line);
        case Stage::Vertices: return readVertexLine(line);
        case Stage::Done: break;
    }
    if (reader.file->format == NetFormat::Indexed) {
        return fail(line, "more than the %s vertices the vertex count gives",
                    numberText(reader.file->vertexCount));
    }
    return fail(line, "more than the %s patch%s the first line gives", numberText(reader.file->patchCount),
                reader.file->patchCount == 1 ? "" : "es");
}

// What the file lacks when it ends before its counts are met.
bool failAtEnd() {
    Line& line = reader.line;
    line.number = reader.lastFilledLine > 0 ? reader.lastFilledLine : 1;
    const NetFile& file = *reader.file;
    const char* want = numberText(file.patchCount, 1);
    switch (reader.stage) {
        case Stage::Count: return fail(line, "the file is empty: its first line must be the number of patches");
        case Stage::First:
        case Stage::PatchDegrees:
            return fail(line, "the file ends after %s of the %s patches the first line gives",
                        numberText(reader.patch), want);
        case Stage::PatchPoints:
            return fail(line, "the file ends in patch %s of the %s the first line gives",
                        numberText(reader.patch + 1), want);
        case Stage::Table:
            return fail(line, "the file ends after %s of the %s patches the first line gives",
                        numberText(reader.patch), want);
        case Stage::VertexCount: return fail(line, "the file ends before the number of vertices");
        case Stage::Vertices:
            return fail(line, "the file ends after %s of the %s vertices the vertex count gives",
                        numberText(reader.vertex), numberText(file.vertexCount, 1));
        case Stage::Done: break;
    }
    return true;
}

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

void startLine(Line* line, int32_t number) {
    line->number = number;
    line->valueCount = 0;
    line->fieldCount = 0;
    line->fieldsWellFormed = true;
    line->values[0][0] = '\0';
    line->fields[0][0] = '\0';
}

bool readStream() {
    Line& line = reader.line;
    startLine(&line, 1);
    int32_t length = 0;       // of the value being read
    int32_t fieldLength = 0;  // of the field being read
    bool fieldEnded = false;  // a space followed the field's value
    for (;;) {
        const int c = nextByte();
        const bool lineEnds = c == '\n' || c == EOF;
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
        if (lineEnds || space) {
            length = 0;
            if (fieldLength > 0) fieldEnded = true;
        } else {
            // At once, not at the line's end: a file with no line ends (a stray binary)
            // must not be read to its end.
            if (length == kMaxValueLength) return fail(line, "a value of more than 255 characters");
            if (length == 0) ++line.valueCount;
            const int32_t kept = line.valueCount - 1;
            if (kept < kMaxValuesKept) {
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
                if (line.fieldCount <= kMaxFieldsKept) line.fields[line.fieldCount - 1][0] = '\0';
            } else {
                if (fieldEnded) line.fieldsWellFormed = false;  // two values in one field
                const int32_t field = line.fieldCount - 1;
                // Spaces inside a field (already not well formed) can make it longer than
                // any one value: what is kept stops at the value's limit.
                if (field < kMaxFieldsKept && fieldLength < kMaxValueLength) {
                    line.fields[field][fieldLength] = static_cast<char>(c);
                    line.fields[field][fieldLength + 1] = '\0';
                }
                ++fieldLength;
            }
        }
        if (!lineEnds) continue;
        if (line.fieldCount > 0 && fieldLength == 0) line.fieldsWellFormed = false;  // a trailing comma
        if (c == EOF && bytes.error != 0) break;
        if (!readLine(line)) return false;
        if (c == EOF) break;
        startLine(&line, line.number + 1);
        fieldLength = 0;
        fieldEnded = false;
    }
    if (bytes.error != 0) {
        std::snprintf(reader.problem, reader.capacity, "%s: cannot be read: %s", reader.path,
                      std::strerror(bytes.error));
        return false;
    }
    if (reader.stage != Stage::Done) return failAtEnd();
    if (reader.file->format == NetFormat::Indexed) resolveNetPatches(reader.file);
    return true;
}

// Opens `path` for reading only if it is a regular file.
bool openNetFile(const char* path, ReadableFile* source, char* problem, size_t capacity) {
    ReadFailure failure{};
    if (openRegularFile(path, source, &failure)) return true;
    if (failure.refusal == ReadRefusal::NotRegular) {
        std::snprintf(problem, capacity, "%s: is %s, not a net file", path, failure.reason);
    } else {
        std::snprintf(problem, capacity, "%s: cannot be %s: %s", path,
                      failure.refusal == ReadRefusal::CannotRead ? "read" : "opened", failure.reason);
    }
    return false;
}

// One value in its shortest form that reads back to the same float.
char* formatValue(char* at, char* end, float value) {
    return std::to_chars(at, end, value).ptr;
}

}  // namespace

bool readNetFile(const char* path, NetFile* file, char* problem, size_t capacity) {
    ReadableFile source{};
    if (!openNetFile(path, &source, problem, capacity)) return false;
    reader = Reader{};
    reader.source = source;
    bytes.error = 0;
    bytes.at = bytes.end = 0;
    reader.path = path;
    reader.problem = problem;
    reader.capacity = capacity;
    reader.file = file;
    reader.stage = Stage::Count;
    reader.smallestNumber = INT32_MAX;
    reader.largestNumber = -1;
    file->patchCount = 0;
    file->format = NetFormat::Patches;
    file->numberBase = 0;
    file->vertexCount = 0;
    const bool read = readStream();
    closeReadableFile(source);
    return read;
}

void resolveNetPatches(NetFile* file) {
    for (int32_t p = 0; p < file->patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            file->patches[p].points[k] = file->vertices[file->patchVertices[p][k]];
        }
    }
}

size_t formatNetFile(const NetFile& file, char* text, size_t capacity) {
    // Written into a line buffer first, so that the caller's text is filled only as far
    // as it has room.
    char line[160];
    size_t size = 0;
    auto append = [&](const char* from, size_t length) {
        if (size + length > capacity) return false;
        std::memcpy(text + size, from, length);
        size += length;
        return true;
    };
    // x, y and z of one point, then the line end.
    auto appendPoint = [&](const ControlPoint& point, const char* separator) {
        char* at = line;
        char* const end = line + sizeof line;
        const size_t gap = std::strlen(separator);
        at = formatValue(at, end, point.x);
        std::memcpy(at, separator, gap);
        at = formatValue(at + gap, end, point.y);
        std::memcpy(at, separator, gap);
        at = formatValue(at + gap, end, point.z);
        *at++ = '\n';
        return append(line, static_cast<size_t>(at - line));
    };
    const int32_t patchCount = file.patchCount < kMaxNetPatches ? file.patchCount : kMaxNetPatches;
    const int written = std::snprintf(line, sizeof line, "%d\n", patchCount);
    if (!append(line, static_cast<size_t>(written))) return 0;
    if (file.format == NetFormat::Indexed) {
        for (int32_t p = 0; p < patchCount; ++p) {
            char* at = line;
            for (int32_t k = 0; k < kPointCount; ++k) {
                at = std::to_chars(at, line + sizeof line, file.patchVertices[p][k] + file.numberBase).ptr;
                if (k + 1 < kPointCount) {
                    *at++ = ',';
                    *at++ = ' ';
                }
            }
            *at++ = '\n';
            if (!append(line, static_cast<size_t>(at - line))) return 0;
        }
        const int32_t vertexCount = file.vertexCount < kMaxNetVertices ? file.vertexCount : kMaxNetVertices;
        const int count = std::snprintf(line, sizeof line, "%d\n", vertexCount);
        if (!append(line, static_cast<size_t>(count))) return 0;
        for (int32_t v = 0; v < vertexCount; ++v) {
            if (!appendPoint(file.vertices[v], ", ")) return 0;
        }
        return size;
    }
    for (int32_t p = 0; p < patchCount; ++p) {
        if (!append("3 3\n", 4)) return 0;
        for (const ControlPoint& point : file.patches[p].points) {
            if (!appendPoint(point, " ")) return 0;
        }
    }
    return size;
}
