#include "scene/net_format_obj.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The most values one statement has: "surf", four parameters and 16 points; one more
// shows that it has too many.
constexpr int32_t kMaxStatementValues = 22;

struct ObjReader {
    NetFile* file;
    // The statement being gathered (a line that ends in "\" goes on on the next one).
    char values[kMaxStatementValues][kMaxNetValueLength + 1];
    int32_t valueCount;
    int32_t statementLine;  // where it started, to blame it
    bool bezier;             // cstype bezier is in force
    bool cubic;              // deg 3 3 is in force
    bool inSurface;          // between surf and end
    int32_t surfaceLine;
    int32_t largestNumber;   // of the surf lines' vertex numbers (1-based), and its line
    int32_t largestLine;
};

ObjReader reader;

bool is(const char* value, const char* word) { return std::strcmp(value, word) == 0; }

// A parameter's value, 0 or 1 however written ("1", "1.0", "1e0"). strtod: the web
// build's C++ library has no from_chars for doubles; the programs keep the C locale.
bool isNumber(const char* value, double expected) {
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    return end != value && *end == '\0' && number == expected;
}

// A vertex reference of a surf line, "v", "v/vt", "v/vt/vn" or "v//vn", as a 0-based
// vertex number; negative numbers count back from the last vertex read so far.
bool vertexNumber(const char* value, int32_t line, int32_t* number) {
    char text[kMaxNetValueLength + 1];
    size_t length = std::strcspn(value, "/");
    std::memcpy(text, value, length);
    text[length] = '\0';
    int32_t given = 0;
    if (!readNetWholeNumber(text, &given) || given == 0) {
        return failNetLine(line, "\"%s\" is not a vertex number (1, 2, ..., or -1 for the last)", shownNetValue(value));
    }
    if (given < 0) {
        if (-given > reader.file->vertexCount) {
            return failNetLine(line, "vertex %s goes back beyond the %s vertices so far", shownNetValue(value),
                               netNumberText(reader.file->vertexCount));
        }
        given = reader.file->vertexCount + 1 + given;
    }
    if (given > reader.largestNumber) {
        reader.largestNumber = given;
        reader.largestLine = line;
    }
    *number = given - 1;
    return true;
}

bool readVertex(int32_t line) {
    if (reader.valueCount != 4 && reader.valueCount != 5) {
        return failNetLine(line, "a vertex is \"v x y z\"; this line has %s numbers", netNumberText(reader.valueCount - 1));
    }
    if (reader.valueCount == 5 && !isNumber(reader.values[4], 1)) {
        return failNetLine(line, "a vertex of weight %s is a rational point, not one of a Bezier patch",
                           shownNetValue(reader.values[4]));
    }
    if (reader.file->vertexCount == kMaxNetVertices) {
        return failNetLine(line, "more than %s vertices", netNumberText(kMaxNetVertices));
    }
    static NetLine numbers;  // the line to blame for a number that is not one
    numbers.number = line;
    float xyz[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (!readNetFloat(numbers, reader.values[1 + i], &xyz[i])) return false;
    }
    reader.file->vertices[reader.file->vertexCount++] = ControlPoint{xyz[0], xyz[1], xyz[2]};
    return true;
}

bool readSurface(int32_t line) {
    if (reader.inSurface) return failNetLine(line, "a surf inside the surf of line %s, before its end", netNumberText(reader.surfaceLine));
    if (!reader.bezier || !reader.cubic) return failNetLine(line, "a surf before \"cstype bezier\" and \"deg 3 3\"");
    if (reader.valueCount != 5 + kPointCount) {
        return failNetLine(line, "a surf of deg 3 3 is its parameter ranges and 16 control points; this has %s values",
                           netNumberText(reader.valueCount - 1));
    }
    if (!isNumber(reader.values[1], 0) || !isNumber(reader.values[2], 1) || !isNumber(reader.values[3], 0) ||
        !isNumber(reader.values[4], 1)) {
        return failNetLine(line, "a surf must cover its whole patch: \"surf 0 1 0 1\", not a part of it");
    }
    NetFile& file = *reader.file;
    if (file.patchCount == kMaxNetPatches) return failNetLine(line, "more than %s patches", netNumberText(kMaxNetPatches));
    for (int32_t k = 0; k < kPointCount; ++k) {
        if (!vertexNumber(reader.values[5 + k], line, &file.patchVertices[file.patchCount][k])) return false;
    }
    ++file.patchCount;
    reader.inSurface = true;
    reader.surfaceLine = line;
    return true;
}

bool readStatement() {
    const int32_t line = reader.statementLine;
    const char* word = reader.values[0];
    if (reader.valueCount > kMaxStatementValues - 1) return failNetLine(line, "\"%s\" with more values than a Bezier patch has", shownNetValue(word));
    if (is(word, "v")) return readVertex(line);
    if (is(word, "vt") || is(word, "vn") || is(word, "o") || is(word, "g") || is(word, "s") || is(word, "mtllib") ||
        is(word, "usemtl")) {
        return true;  // texture coordinates, normals, names and materials: left aside
    }
    if (is(word, "cstype")) {
        reader.bezier = reader.valueCount == 2 && is(reader.values[1], "bezier");
        if (reader.bezier) return true;
        return failNetLine(line, "cstype %s%s: only Bezier surfaces (cstype bezier) can be read", shownNetValue(reader.values[1]),
                           reader.valueCount > 2 ? " ..." : "");
    }
    if (is(word, "deg")) {
        reader.cubic = reader.valueCount == 3 && is(reader.values[1], "3") && is(reader.values[2], "3");
        if (reader.cubic) return true;
        return failNetLine(line, "deg %s%s: only bicubic patches (deg 3 3) can be read", shownNetValue(reader.values[1]),
                           reader.valueCount > 2 ? " ..." : "");
    }
    if (is(word, "surf")) return readSurface(line);
    if (is(word, "parm")) {
        if (!reader.inSurface) return failNetLine(line, "parm outside a surf");
        if (reader.valueCount == 4 && (is(reader.values[1], "u") || is(reader.values[1], "v")) &&
            isNumber(reader.values[2], 0) && isNumber(reader.values[3], 1)) {
            return true;
        }
        return failNetLine(line, "a patch's parameters run from 0 to 1 (\"parm %s 0 1\"), with no knots between",
                           reader.valueCount > 1 ? shownNetValue(reader.values[1]) : "u");
    }
    if (is(word, "end")) {
        if (!reader.inSurface) return failNetLine(line, "end without a surf");
        reader.inSurface = false;
        return true;
    }
    if (is(word, "f") || is(word, "l") || is(word, "p")) {
        return failNetLine(line, "\"%s\" is part of a mesh, not of a Bezier patch: only free-form surfaces (surf) can be read",
                           shownNetValue(word));
    }
    if (is(word, "trim") || is(word, "hole") || is(word, "scrv") || is(word, "sp")) {
        return failNetLine(line, "\"%s\" trims a surface: only whole Bezier patches can be read", shownNetValue(word));
    }
    return failNetLine(line, "\"%s\" is not a statement of Bezier patches (v, cstype bezier, deg 3 3, surf, parm, end)",
                       shownNetValue(word));
}

}  // namespace

bool tellsObjFormat(const NetLine& line, int32_t filledLine) {
    if (filledLine != 1 || line.valueCount == 0) return false;
    const char* word = line.values[0];
    static const char* const kStatements[] = {"v", "vt", "vn", "o", "g", "s", "mtllib", "usemtl", "cstype", "deg", "surf", "f"};
    if (word[0] == '#') return true;
    for (const char* statement : kStatements) {
        if (is(word, statement)) return true;
    }
    return false;
}

void startObjFormat(NetFile* file) {
    reader = ObjReader{};
    reader.file = file;
    file->patchCount = 0;
    file->vertexCount = 0;
    file->numberBase = 1;
}

bool readObjFormatLine(const NetLine& line) {
    if (reader.valueCount == 0) reader.statementLine = line.number;
    const int32_t kept = line.valueCount < kMaxNetValuesKept ? line.valueCount : kMaxNetValuesKept;
    for (int32_t i = 0; i < kept; ++i) {
        if (line.values[i][0] == '#') break;  // a comment to the line's end
        if (is(line.values[i], "\\") && i + 1 == line.valueCount) return true;  // goes on on the next line
        if (reader.valueCount == kMaxStatementValues) break;
        std::memcpy(reader.values[reader.valueCount++], line.values[i], sizeof reader.values[0]);
    }
    if (reader.valueCount == 0) return true;  // a comment alone
    if (line.valueCount > kMaxNetValuesKept) reader.valueCount = kMaxStatementValues;  // too many, whatever they are
    const bool read = readStatement();
    reader.valueCount = 0;
    return read;
}

bool endObjFormat() {
    NetFile& file = *reader.file;
    if (reader.valueCount > 0) return failNetLine(lastFilledNetLine(), "the file ends in a line continued with \"\\\"");
    if (reader.inSurface) {
        return failNetLine(lastFilledNetLine(), "the file ends inside the surf of line %s, before its end",
                           netNumberText(reader.surfaceLine));
    }
    if (file.patchCount == 0) return failNetLine(lastFilledNetLine(), "the file holds no Bezier patch (surf)");
    if (reader.largestNumber > file.vertexCount) {
        return failNetLine(reader.largestLine, "vertex %s is not among the file's %s vertices",
                           netNumberText(reader.largestNumber), netNumberText(file.vertexCount, 1));
    }
    resolveNetPatches(reader.file);
    return true;
}

void freeFormNetOf(const Model& model, NetFile* file) {
    file->format = NetFormat::FreeForm;
    file->numberBase = 1;
    file->patchCount = model.patchCount;
    file->vertexCount = model.pointCount;
    for (int32_t v = 0; v < model.pointCount; ++v) file->vertices[v] = model.points[v];
    for (int32_t p = 0; p < model.patchCount; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) file->patchVertices[p][k] = model.patchPoints[p][k];
    }
    resolveNetPatches(file);
}

bool writeObjFormat(const NetFile& file, int32_t patchCount, NetTextWriter* out) {
    static const char kHeader[] = "# bicubic Bezier patches, free-form OBJ\n";
    if (!appendNetText(out, kHeader, sizeof kHeader - 1)) return false;
    const int32_t vertexCount = file.vertexCount < kMaxNetVertices ? file.vertexCount : kMaxNetVertices;
    for (int32_t v = 0; v < vertexCount; ++v) {
        if (!appendNetText(out, "v ", 2) || !appendNetPoint(out, file.vertices[v], " ")) return false;
    }
    static const char kStart[] = "cstype bezier\ndeg 3 3\nsurf 0 1 0 1";
    static const char kEnd[] = "\nparm u 0 1\nparm v 0 1\nend\n";
    char numbers[16 * 8];
    for (int32_t p = 0; p < patchCount; ++p) {
        char* at = numbers;
        for (int32_t k = 0; k < kPointCount; ++k) {
            *at++ = ' ';
            at = std::to_chars(at, numbers + sizeof numbers, file.patchVertices[p][k] + 1).ptr;
        }
        if (!appendNetText(out, kStart, sizeof kStart - 1) ||
            !appendNetText(out, numbers, static_cast<size_t>(at - numbers)) || !appendNetText(out, kEnd, sizeof kEnd - 1)) {
            return false;
        }
    }
    return true;
}
