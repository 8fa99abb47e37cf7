#pragma once
// The index format (scene/net_file.h shows it): after the count, per patch a line of its
// 16 comma-separated vertex numbers, then the number of vertices and one "x, y, z" line
// per vertex. Its row in scene/net_formats.cpp; told by the line after the count being
// 16 comma-separated fields.

#include <cstdint>

#include "scene/net_file.h"
#include "scene/net_line_reader.h"
#include "scene/net_line_writer.h"

bool tellsIndexFormat(const NetLine& line, int32_t filledLine);
void startIndexFormat(NetFile* file);
bool readIndexFormatLine(const NetLine& line);
bool endIndexFormat();
bool writeIndexFormat(const NetFile& file, int32_t patchCount, NetTextWriter* out);
