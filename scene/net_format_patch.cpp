#include "scene/net_format_patch.h"

#include "scene/net_formats.h"

namespace {

enum class Stage : uint8_t {
    Degrees,  // a patch's "3 3"
    Points,   // its points
    Done,     // every patch the count gives has been read
};

struct PatchReader {
    NetFile* file;
    Stage stage;
    int32_t patch;  // the patch being read, 0-based
    int32_t point;  // its next control point
};

PatchReader reader;

bool readDegreeLine(const NetLine& line) {
    int32_t degreeU = 0;
    int32_t degreeV = 0;
    if (line.valueCount != 2 || !readNetWholeNumber(line.values[0], &degreeU) ||
        !readNetWholeNumber(line.values[1], &degreeV)) {
        return failNetLine(line.number, reader.patch == 0
                                            ? "a patch begins with a line of its two degrees, \"3 3\" (or, in "
                                              "the index format, of its 16 comma-separated vertex numbers)"
                                            : "a patch begins with a line of its two degrees, \"3 3\"");
    }
    if (degreeU != 3 || degreeV != 3) {
        return failNetLine(line.number, "a patch of degrees %s %s: only bicubic patches (\"3 3\") can be read",
                           shownNetValue(line.values[0]), shownNetValue(line.values[1], 1));
    }
    reader.point = 0;
    reader.stage = Stage::Points;
    return true;
}

bool readPointLine(const NetLine& line) {
    if (line.valueCount != 3) {
        return failNetLine(line.number, "a control point is one line of three numbers, x y z; this line has %s",
                           netNumberText(line.valueCount));
    }
    float xyz[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (!readNetFloat(line, line.values[i], &xyz[i])) return false;
    }
    reader.file->patches[reader.patch].points[reader.point] = ControlPoint{xyz[0], xyz[1], xyz[2]};
    if (++reader.point == kPointCount) {
        reader.point = 0;
        reader.stage = ++reader.patch == reader.file->patchCount ? Stage::Done : Stage::Degrees;
    }
    return true;
}

}  // namespace

bool tellsPatchFormat(const NetLine& line, int32_t filledLine) {
    return filledLine == 2 && !isNetCommaLine(line, kPointCount);
}

void startPatchFormat(NetFile* file) {
    reader = PatchReader{};
    reader.file = file;
    reader.stage = Stage::Degrees;
}

bool readPatchFormatLine(const NetLine& line) {
    switch (reader.stage) {
        case Stage::Degrees: return readDegreeLine(line);
        case Stage::Points: return readPointLine(line);
        case Stage::Done: break;
    }
    return failBeyondPatchCount(line, reader.file->patchCount);
}

bool endPatchFormat() {
    switch (reader.stage) {
        case Stage::Degrees: return failEndsAfterPatches(reader.patch, reader.file->patchCount);
        case Stage::Points: {
            const char* want = netNumberText(reader.file->patchCount, 1);
            return failNetLine(lastFilledNetLine(), "the file ends in patch %s of the %s the first line gives",
                               netNumberText(reader.patch + 1), want);
        }
        case Stage::Done: break;
    }
    return true;
}

bool writePatchFormat(const NetFile& file, int32_t patchCount, NetTextWriter* out) {
    for (int32_t p = 0; p < patchCount; ++p) {
        if (!appendNetText(out, "3 3\n", 4)) return false;
        for (const ControlPoint& point : file.patches[p].points) {
            if (!appendNetPoint(out, point, " ")) return false;
        }
    }
    return true;
}
