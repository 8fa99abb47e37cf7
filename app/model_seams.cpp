#include "app/model_seams.h"

#include "scene/model.h"

namespace {

ModelSeams seams;
bool measured = false;
uint32_t measuredVersion = 0;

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
