#include "scene/net_formats.h"

#include "scene/net_format_index.h"
#include "scene/net_format_obj.h"
#include "scene/net_format_patch.h"

const NetFormatRow kNetFormats[] = {
    {"patch", NetFormat::Patches, tellsPatchFormat, startPatchFormat, readPatchFormatLine, endPatchFormat,
     writePatchFormat},
    {"index", NetFormat::Indexed, tellsIndexFormat, startIndexFormat, readIndexFormatLine, endIndexFormat,
     writeIndexFormat},
    {"free-form OBJ", NetFormat::FreeForm, tellsObjFormat, startObjFormat, readObjFormatLine, endObjFormat,
     writeObjFormat},
};
const int32_t kNetFormatCount = static_cast<int32_t>(sizeof kNetFormats / sizeof kNetFormats[0]);

const NetFormatRow& netFormatRow(NetFormat format) {
    for (const NetFormatRow& row : kNetFormats) {
        if (row.format == format) return row;
    }
    return kNetFormats[0];
}

bool failBeyondPatchCount(const NetLine& line, int32_t patchCount) {
    return failNetLine(line.number, "more than the %s patch%s the first line gives", netNumberText(patchCount),
                       patchCount == 1 ? "" : "es");
}

bool failEndsAfterPatches(int32_t done, int32_t patchCount) {
    const char* want = netNumberText(patchCount, 1);
    return failNetLine(lastFilledNetLine(), "the file ends after %s of the %s patches the first line gives",
                       netNumberText(done), want);
}

namespace {

// Where the reading is: the lines before a row is told, then the row's.
struct FormatReading {
    NetFile* file;
    int32_t filledLines;     // lines with anything on them so far
    bool counted;            // the count line was read
    const NetFormatRow* row;  // the format the file was told to be, once it was
};

FormatReading reading;

// The first line of the teapot formats: the number of patches alone.
bool readCountLine(const NetLine& line) {
    int32_t count = 0;
    if (line.valueCount != 1 || !readNetWholeNumber(line.values[0], &count) || count < 0) {
        return failNetLine(line.number, "the first line must be the number of patches alone");
    }
    if (count > kMaxNetPatches) {
        return failNetLine(line.number, "%s patches: at most %s can be read", shownNetValue(line.values[0]),
                           netNumberText(kMaxNetPatches));
    }
    reading.file->patchCount = count;
    reading.counted = true;
    return true;
}

bool takeLine(const NetLine& line) {
    ++reading.filledLines;
    if (reading.row) return reading.row->readLine(line);
    // No patches: the count is all the file holds.
    if (reading.counted && reading.file->patchCount == 0) return failBeyondPatchCount(line, 0);
    for (const NetFormatRow& row : kNetFormats) {
        if (!row.tells(line, reading.filledLines)) continue;
        reading.row = &row;
        reading.file->format = row.format;
        row.start(reading.file);
        return row.readLine(line);
    }
    if (!reading.counted) return readCountLine(line);
    // A line no row tells, after the count: the patch format's message says what may be there.
    return failNetLine(line.number, "no format has such a line here");
}

}  // namespace

bool readNetFormats(ReadableFile source, const char* path, NetFile* file, char* problem, size_t capacity) {
    reading = FormatReading{};
    reading.file = file;
    if (!readNetLines(source, path, problem, capacity, takeLine)) return false;
    if (reading.row) return reading.row->end();
    if (!reading.counted) {
        return failNetLine(1, "the file is empty: its first line must be the number of patches");
    }
    return file->patchCount == 0 || failEndsAfterPatches(0, file->patchCount);
}
