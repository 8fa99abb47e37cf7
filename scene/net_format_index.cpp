#include "scene/net_format_index.h"

#include <charconv>

#include "scene/net_formats.h"

namespace {

enum class Stage : uint8_t {
    Table,        // the patch lines
    VertexCount,  // the number of vertices
    Vertices,     // the vertex lines
    Done,         // every vertex the count gives has been read
};

struct IndexReader {
    NetFile* file;
    Stage stage;
    int32_t patch;           // the patch being read, 0-based
    int32_t vertex;          // the next vertex
    int32_t smallestNumber;  // of the patch table, for its numbering base
    int32_t largestNumber;
    int32_t largestLine;     // the line that holds the largest, to blame it
};

IndexReader reader;

bool readTableLine(const NetLine& line) {
    if (!isNetCommaLine(line, kPointCount)) {
        return failNetLine(line.number,
                           "a patch is one line of 16 comma-separated vertex numbers; this line has %s",
                           line.fieldsWellFormed ? netNumberText(line.fieldCount) : kNetValuesNotSeparated);
    }
    int32_t* numbers = reader.file->patchVertices[reader.patch];
    for (int32_t k = 0; k < kPointCount; ++k) {
        if (!readNetWholeNumber(line.fields[k], &numbers[k]) || numbers[k] < 0) {
            return failNetLine(line.number, "\"%s\" is not a vertex number (a whole number from 0)",
                               shownNetValue(line.fields[k]));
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

bool readVertexCountLine(const NetLine& line) {
    int32_t count = 0;
    if (isNetCommaLine(line, kPointCount)) return failBeyondPatchCount(line, reader.file->patchCount);
    if (line.valueCount != 1 || !readNetWholeNumber(line.values[0], &count) || count < 0) {
        return failNetLine(line.number, "after the patches comes the number of vertices alone");
    }
    if (count > kMaxNetVertices) {
        return failNetLine(line.number, "%s vertices: at most %s can be read", shownNetValue(line.values[0]),
                           netNumberText(kMaxNetVertices));
    }
    NetFile& file = *reader.file;
    file.vertexCount = count;
    file.numberBase = reader.smallestNumber == 0 ? 0 : 1;
    if (reader.largestNumber - file.numberBase >= count) {
        return failNetLine(reader.largestLine, "vertex %s is not in the table of %s vertices",
                           netNumberText(reader.largestNumber), netNumberText(count, 1));
    }
    for (int32_t p = 0; p < file.patchCount; ++p) {
        for (int32_t& number : file.patchVertices[p]) number -= file.numberBase;
    }
    reader.vertex = 0;
    reader.stage = count == 0 ? Stage::Done : Stage::Vertices;
    return true;
}

bool readVertexLine(const NetLine& line) {
    if (!isNetCommaLine(line, 3)) {
        return failNetLine(line.number,
                           "a vertex is one line of three comma-separated numbers, x, y, z; this line has %s",
                           line.fieldsWellFormed ? netNumberText(line.fieldCount) : kNetValuesNotSeparated);
    }
    float xyz[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (!readNetFloat(line, line.fields[i], &xyz[i])) return false;
    }
    reader.file->vertices[reader.vertex] = ControlPoint{xyz[0], xyz[1], xyz[2]};
    if (++reader.vertex == reader.file->vertexCount) reader.stage = Stage::Done;
    return true;
}

}  // namespace

bool tellsIndexFormat(const NetLine& line, int32_t filledLine) {
    return filledLine == 2 && isNetCommaLine(line, kPointCount);
}

void startIndexFormat(NetFile* file) {
    reader = IndexReader{};
    reader.file = file;
    reader.stage = Stage::Table;
    reader.smallestNumber = INT32_MAX;
    reader.largestNumber = -1;
}

bool readIndexFormatLine(const NetLine& line) {
    switch (reader.stage) {
        case Stage::Table: return readTableLine(line);
        case Stage::VertexCount: return readVertexCountLine(line);
        case Stage::Vertices: return readVertexLine(line);
        case Stage::Done: break;
    }
    return failNetLine(line.number, "more than the %s vertices the vertex count gives",
                       netNumberText(reader.file->vertexCount));
}

bool endIndexFormat() {
    const NetFile& file = *reader.file;
    switch (reader.stage) {
        case Stage::Table: return failEndsAfterPatches(reader.patch, file.patchCount);
        case Stage::VertexCount:
            return failNetLine(lastFilledNetLine(), "the file ends before the number of vertices");
        case Stage::Vertices:
            return failNetLine(lastFilledNetLine(),
                               "the file ends after %s of the %s vertices the vertex count gives",
                               netNumberText(reader.vertex), netNumberText(file.vertexCount, 1));
        case Stage::Done: break;
    }
    resolveNetPatches(reader.file);
    return true;
}

bool writeIndexFormat(const NetFile& file, int32_t patchCount, NetTextWriter* out) {
    char line[160];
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
        if (!appendNetText(out, line, static_cast<size_t>(at - line))) return false;
    }
    const int32_t vertexCount = file.vertexCount < kMaxNetVertices ? file.vertexCount : kMaxNetVertices;
    if (!appendNetNumberLine(out, vertexCount)) return false;
    for (int32_t v = 0; v < vertexCount; ++v) {
        if (!appendNetPoint(out, file.vertices[v], ", ")) return false;
    }
    return true;
}
