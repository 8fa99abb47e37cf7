#pragma once
// The free-form OBJ format: Wavefront OBJ's statements for bicubic Bézier surfaces, read
// by several modellers. The control points are "v x y z" lines, numbered from 1 in file
// order and shared between patches; each patch is
//
//   cstype bezier
//   deg 3 3
//   surf 0 1 0 1 1 2 3 ... 16
//   parm u 0 1
//   parm v 0 1
//   end
//
// its 16 vertex numbers in the net's order (u fastest, k = 4 * row + column). Reading
// takes exactly these: comments (#), blank lines, "\" continuing a line, a fourth vertex
// coordinate of 1, v/vt/vn references (the vt and vn are left aside) and negative
// (relative) numbers; vt, vn, o, g, s, mtllib and usemtl lines are left aside too.
// Anything else (faces, lines, curves, trimming, rational or other bases, other degrees
// or parameter ranges) is refused, "PATH:LINE: what is wrong". Its row in
// scene/net_formats.cpp; told by its first line being an OBJ statement or a comment.

#include <cstdint>

#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_line_reader.h"
#include "scene/net_line_writer.h"

bool tellsObjFormat(const NetLine& line, int32_t filledLine);
void startObjFormat(NetFile* file);
bool readObjFormatLine(const NetLine& line);
bool endObjFormat();
// The vertex table and every patch, as above; no count line before it.
bool writeObjFormat(const NetFile& file, int32_t patchCount, NetTextWriter* out);

// The free-form OBJ file of `model`: its points as the vertex table, in the model's order,
// so that shared points are one "v" line.
void freeFormNetOf(const Model& model, NetFile* file);
