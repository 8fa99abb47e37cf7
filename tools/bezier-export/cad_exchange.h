#pragma once
// The exact surface in the CAD formats, through Open CASCADE Technology: a net's patches
// as STEP or IGES B-spline surfaces, and the B-spline and Bézier surfaces of a STEP or
// IGES file as bicubic patches. Only bezier-export links this (and the kernel).
//
// Writing: each patch is a non-rational B-spline surface of degree 3 x 3 with the knots
// 0, 0, 0, 0, 1, 1, 1, 1 in u and in v, whose poles are the patch's 16 points (u along a
// row, as in the net file), bounded by its natural edges: one face per patch. The faces
// are sewn where their edges coincide (the seams of shared points) and given as one
// shell, in the order of the patches.
//
// Reading: every face of the file, in the file's order. A B-spline or Bézier surface of
// degree at most 3 in u and v that the face shows whole becomes bicubic patches exactly
// (its degree raised to 3, knots inserted until each span is one Bézier piece), one per
// span, u spans first; the poles are rounded to floats, the net file's numbers. Refused,
// with the reason: a rational surface, one of degree above 3, a surface of another kind
// (plane, cylinder, ...), and a face trimmed to part of its surface. With an
// approximation bound E, the first three are approximated by bicubic patches within E
// (the float rounding included) instead, and each approximation is noted; a trimmed face
// is still refused, since whole patches cannot follow a trimming curve. Where the face
// is reversed, the surface is taken as it is: orientation is not part of a net.

#include <cstdint>
#include <string>

#include "scene/net_file.h"

enum class CadFormat : uint8_t { Step, Iges };

// The CAD format a path's ending names (.step, .stp, .iges, .igs; any case).
bool cadFormatOf(const char* path, CadFormat* format);

// The file of every patch of `file` in `format`, as bytes. False, with the reason, when
// the kernel cannot make a face of a patch (all 16 points in one place) or write it.
bool buildCadFile(const NetFile& file, CadFormat format, std::string* bytes, std::string* reason);

// Reads the surfaces of the STEP or IGES file at `path` into `file` (the index format,
// numbered from 1, points of the same bits one vertex; the patch format for one patch).
// `approximate` is the bound E, or 0 for exact conversion only. Each approximation adds
// a line to `notes`. False, with "PATH: what is wrong" in `problem`, when the file cannot
// be read, holds no face, a face is refused, or the patches are more than a net holds.
bool readCadFile(const char* path, CadFormat format, double approximate, NetFile* file, std::string* notes,
                 std::string* problem);
