#pragma once
// bezier-export's continuity report: every shared edge of a model with its gap, angle,
// curvature difference and verdict (tessellation/seam_continuity.h), as JSON or as a
// table. Numbers are written in the fewest digits that read back to the same double, so
// that the report is the same bytes on every build.

#include <cstdint>
#include <string>

#include "scene/model.h"
#include "tessellation/seam_continuity.h"

// `onlyPatch` (0-based) keeps the edges that patch is a side of; -1 keeps all.
void writeContinuityJson(const Model& m, int32_t onlyPatch, const ContinuityTolerances& tolerances, std::string* out);
void writeContinuityText(const Model& m, int32_t onlyPatch, const ContinuityTolerances& tolerances, std::string* out);

// The fewest digits that read back to `value` (std::to_chars), with ".0" after a whole
// number so that it reads as a real; null when it is not finite (JSON has no infinity).
std::string shortestDigits(double value);

// False when the model has more shared edges than the report holds (kMaxSharedEdges).
bool continuityReportComplete(const Model& m);
