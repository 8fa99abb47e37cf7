#pragma once
// The net file's formats, one row each: its name, how a file of it is told from the
// others, its reader and its writer. Each format is in a file of its own
// (net_format_patch.cpp, net_format_index.cpp); scene/net_file.h shows them. A further
// format is one more row and one more file.
//
// A reader is handed the file's lines with anything on them (scene/net_line_reader.h),
// from the one that told its format on, and says at the end what the file lacks. Both
// formats of the teapot sets begin with the line of the number of patches, which is read
// here before a row is told: the line after it tells them apart.

#include <cstddef>
#include <cstdint>

#include "scene/net_file.h"
#include "scene/net_line_reader.h"
#include "scene/net_line_writer.h"

struct NetFormatRow {
    const char* name;
    NetFormat format;
    // Whether the file is of this format, told by its `filledLine`th line with anything
    // on it (1-based), which the reader then reads first.
    bool (*tells)(const NetLine& line, int32_t filledLine);
    void (*start)(NetFile* file);  // file->patchCount holds the count line's number
    bool (*readLine)(const NetLine& line);
    bool (*end)();  // the file has ended: false, with the problem, when it lacks anything
    bool (*write)(const NetFile& file, int32_t patchCount, NetTextWriter* out);
};

extern const NetFormatRow kNetFormats[];
extern const int32_t kNetFormatCount;

const NetFormatRow& netFormatRow(NetFormat format);

// Reads the lines of an opened net file into `file`, through the row its lines tell.
bool readNetFormats(ReadableFile source, const char* path, NetFile* file, char* problem, size_t capacity);

// For the teapot formats, which share the patch count: a line beyond the patches it gives,
// and a file that ends after `done` of them (on the last line with anything on it).
bool failBeyondPatchCount(const NetLine& line, int32_t patchCount);
bool failEndsAfterPatches(int32_t done, int32_t patchCount);
