#include "app/model_seams.h"

#include "scene/model.h"

namespace {

ModelSeams seams;
bool measured = false;
uint32_t measuredVersion = 0;

// The model with a drag's moves made, and the continuity measured on it.
struct MovedSeams {
    Model model;
    Continuity continuity[kMaxSharedEdges];
    uint8_t moved[kMaxModelPoints];  // 1 for a point the moves name
};
MovedSeams moved;

bool touchesMoved(int32_t patch) {
    for (int32_t n : moved.model.patchPoints[patch])
        if (moved.moved[n]) return true;
    return false;
}

}  // namespace

const ModelSeams& currentModelSeams() {
    if (measured && measuredVersion == modelVersion) return seams;
    findSharedEdges(model, &seams.shared);
    const ContinuityTolerances tolerances = defaultTolerances(model);
    for (int32_t& n : seams.counts) n = 0;
    for (int32_t s = 0; s < seams.shared.count; ++s) {
        seams.continuity[s] = judgeSeam(measureSeam(model, seams.shared.edges[s]), tolerances);
        ++seams.counts[static_cast<int32_t>(seams.continuity[s])];
    }
    buildSeamLinks(model, seams.shared, &seams.links);
    measured = true;
    measuredVersion = modelVersion;
    return seams;
}

void resetModelSeams() { measured = false; }

const Continuity* continuityWith(const PointMove* moves, int32_t count) {
    const ModelSeams& now = currentModelSeams();
    if (count == 0) return now.continuity;
    Model& m = moved.model;
    m.patchCount = model.patchCount;
    m.pointCount = model.pointCount;
    for (int32_t p = 0; p < model.patchCount; ++p)
        for (int32_t k = 0; k < kPointCount; ++k) m.patchPoints[p][k] = model.patchPoints[p][k];
    for (int32_t n = 0; n < model.pointCount; ++n) m.points[n] = model.points[n];
    for (int32_t i = 0; i < count; ++i) {
        m.points[moves[i].point] = moves[i].to;
        moved.moved[moves[i].point] = 1;
    }
    // The tolerances of the model as it is, so that a seam keeps its verdict unless it changes.
    const ContinuityTolerances tolerances = defaultTolerances(model);
    for (int32_t s = 0; s < now.shared.count; ++s) {
        const SharedEdge& e = now.shared.edges[s];
        moved.continuity[s] = touchesMoved(e.patch[0]) || touchesMoved(e.patch[1])
                                  ? judgeSeam(measureSeam(m, e), tolerances)
                                  : now.continuity[s];
    }
    for (int32_t i = 0; i < count; ++i) moved.moved[moves[i].point] = 0;
    return moved.continuity;
}
