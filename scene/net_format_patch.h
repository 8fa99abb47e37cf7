#pragma once
// The patch format (scene/net_file.h shows it): after the count, per patch a line of its
// two degrees, "3 3", and its 16 control points, one "x y z" line each. Its row in
// scene/net_formats.cpp; told by the line after the count not being the index format's.

#include <cstdint>

#include "scene/net_file.h"
#include "scene/net_line_reader.h"
#include "scene/net_line_writer.h"

bool tellsPatchFormat(const NetLine& line, int32_t filledLine);
void startPatchFormat(NetFile* file);
bool readPatchFormatLine(const NetLine& line);
bool endPatchFormat();
bool writePatchFormat(const NetFile& file, int32_t patchCount, NetTextWriter* out);
