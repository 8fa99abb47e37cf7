#include "tools/bezier-export/continuity_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "scene/shared_edges.h"

namespace {

SharedEdges shared;

struct Row {
    const SharedEdge* edge;
    SeamMeasure measure;
    Continuity continuity;
};

// Measures the model's shared edges once; `visit` sees those of `onlyPatch` (or all).
template <class Visit>
void eachRow(const Model& m, int32_t onlyPatch, const ContinuityTolerances& tolerances, Visit visit) {
    findSharedEdges(m, &shared);
    for (int32_t i = 0; i < shared.count; ++i) {
        const SharedEdge& e = shared.edges[i];
        if (onlyPatch >= 0 && e.patch[0] != onlyPatch && e.patch[1] != onlyPatch) continue;
        const SeamMeasure measure = measureSeam(m, e);
        visit(Row{&e, measure, judgeSeam(measure, tolerances)});
    }
}

void append(std::string* out, const char* format, auto... values) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, format, values...);
    out->append(line, static_cast<size_t>(length));
}

}  // namespace

std::string shortestDigits(double value) {
    if (!std::isfinite(value)) return "null";
    char digits[64];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    std::string text(digits, result.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

bool continuityReportComplete(const Model& m) {
    findSharedEdges(m, &shared);
    return shared.complete;
}

void writeContinuityJson(const Model& m, int32_t onlyPatch, const ContinuityTolerances& tolerances, std::string* out) {
    int32_t counts[kContinuityLevels] = {};
    append(out, "{\"patches\": %d, \"edges\": [", m.patchCount);
    const char* separator = "\n";
    eachRow(m, onlyPatch, tolerances, [&](const Row& row) {
        const SharedEdge& e = *row.edge;
        append(out, "%s  {\"patches\": [%d, %d], \"edges\": [\"%s\", \"%s\"], \"reversed\": %s, ", separator,
               e.patch[0] + 1, e.patch[1] + 1, patchEdgeName(e.edge[0]), patchEdgeName(e.edge[1]),
               e.reversed ? "true" : "false");
        append(out, "\"samples\": %d, \"left_out\": %d, ", kSeamSamples, row.measure.leftOut);
        *out += "\"gap\": " + shortestDigits(row.measure.gap);
        *out += ", \"angle_degrees\": " + shortestDigits(row.measure.angleDegrees);
        *out += ", \"curvature_difference\": " + shortestDigits(row.measure.curvatureDifference);
        *out += std::string(", \"continuity\": \"") + continuityName(row.continuity) + "\"}";
        ++counts[static_cast<int32_t>(row.continuity)];
        separator = ",\n";
    });
    *out += std::strcmp(separator, "\n") == 0 ? "],\n" : "\n],\n";
    *out += " \"tolerances\": {\"gap\": " + shortestDigits(tolerances.gap) +
            ", \"angle_degrees\": " + shortestDigits(tolerances.angleDegrees) +
            ", \"curvature_difference\": " + shortestDigits(tolerances.curvatureDifference) + "},\n";
    append(out, " \"counts\": {\"none\": %d, \"G0\": %d, \"G1\": %d, \"G2\": %d}}\n", counts[0], counts[1], counts[2],
           counts[3]);
}

void writeContinuityText(const Model& m, int32_t onlyPatch, const ContinuityTolerances& tolerances, std::string* out) {
    int32_t counts[kContinuityLevels] = {};
    int32_t rows = 0;
    append(out, "%-11s %-7s %-8s %-24s %-24s %-24s %-8s %s\n", "patches", "edges", "reversed", "gap", "angle (degrees)",
           "curvature difference", "left out", "continuity");
    eachRow(m, onlyPatch, tolerances, [&](const Row& row) {
        const SharedEdge& e = *row.edge;
        char patches[24], edges[8];
        std::snprintf(patches, sizeof patches, "%d %d", e.patch[0] + 1, e.patch[1] + 1);
        std::snprintf(edges, sizeof edges, "%s %s", patchEdgeName(e.edge[0]), patchEdgeName(e.edge[1]));
        append(out, "%-11s %-7s %-8s %-24s %-24s %-24s %-8d %s\n", patches, edges, e.reversed ? "yes" : "no",
               shortestDigits(row.measure.gap).c_str(), shortestDigits(row.measure.angleDegrees).c_str(),
               shortestDigits(row.measure.curvatureDifference).c_str(), row.measure.leftOut,
               continuityName(row.continuity));
        ++counts[static_cast<int32_t>(row.continuity)];
        ++rows;
    });
    append(out, "patches: %d, shared edges: %d (G2: %d, G1: %d, G0: %d, none: %d)\n", m.patchCount, rows, counts[3],
           counts[2], counts[1], counts[0]);
    *out += "tolerances: gap " + shortestDigits(tolerances.gap) + ", angle " + shortestDigits(tolerances.angleDegrees) +
            " degrees, curvature difference " + shortestDigits(tolerances.curvatureDifference) + "\n";
}
