#pragma once
// Reading a net file line by line, for every format (scene/net_formats.h): each line is
// split two ways, into runs of non-space characters (values) and into comma-separated
// fields; its numbers are read from them; and the messages blame a line,
// "PATH:LINE: what is wrong".

#include <cstddef>
#include <cstdint>

#include "files/read_file.h"
#include "scene/control_net.h"

// A value longer than this is not one a person or a program writes for a float.
constexpr int32_t kMaxNetValueLength = 255;
// A line of values holds at most three (x y z), or 21 in free-form OBJ (a surf line: its
// word, four parameters and 16 points); one more shows that it has too many.
constexpr int32_t kMaxNetValuesKept = 22;
// A comma line holds at most 16 fields; one more shows that it has too many.
constexpr int32_t kMaxNetFieldsKept = kPointCount + 1;

struct NetLine {
    int32_t number;       // 1-based
    int32_t valueCount;   // all values on the line, even those not kept
    char values[kMaxNetValuesKept][kMaxNetValueLength + 1];
    int32_t fieldCount;   // commas + 1 once the line has anything on it
    bool fieldsWellFormed;  // each field one value, with nothing but spaces around it
    char fields[kMaxNetFieldsKept][kMaxNetValueLength + 1];
};

// Reads `source` to its end and hands each line with anything on it to `take`, in order
// (blank lines are allowed anywhere). The messages name `path` and go into `problem`
// (capacity bytes). False at the first line `take` refuses, at a value of more than
// kMaxNetValueLength characters, at a control byte (all but tab, and CR before LF), or
// when the file cannot be read.
bool readNetLines(ReadableFile source, const char* path, char* problem, size_t capacity,
                  bool (*take)(const NetLine& line));

// True when the last readNetLines stopped because the file could not be read (an I/O
// error), not at anything in it.
bool netLinesUnreadable();

// The last line that had anything on it (1 when none had), to blame for what the file
// lacks at its end.
int32_t lastFilledNetLine();

// Stores "PATH:LINE: what is wrong" as the problem, `format` filled with `a` and `b`, and
// returns false.
bool failNetLine(int32_t line, const char* format, const char* a = "", const char* b = "");

// A number as a message shows it; two slots, for the two one message may show.
const char* netNumberText(int32_t value, int slot = 0);

// A value as a message shows it: at most 40 characters, anything unprintable as '?'.
// Two slots, for the two values one message may show.
const char* shownNetValue(const char* value, int slot = 0);

// A whole number alone (a leading '+' allowed).
bool readNetWholeNumber(const char* value, int32_t* number);

// A finite number that fits a float; the line is blamed for anything else.
bool readNetFloat(const NetLine& line, const char* value, float* number);

// A line of nothing but `count` comma-separated fields.
bool isNetCommaLine(const NetLine& line, int32_t count);

// What a comma line with a stray space or comma has, for its message.
inline constexpr char kNetValuesNotSeparated[] = "values that commas do not separate one by one";
