#include "scene/model.h"

#include <cstring>

#include "scene/point_selection.h"

namespace {

// -44.8 and -33.6 are the nearest floats to those decimals.
constexpr ControlPoint kStartingNet[kPointCount] = {
    {-80.0f, 0.0f, 30.0f},   {-80.0f, -44.8f, 30.0f}, {-44.8f, -80.0f, 30.0f}, {0.0f, -80.0f, 30.0f},
    {-80.0f, 0.0f, 12.0f},   {-80.0f, -44.8f, 12.0f}, {-44.8f, -80.0f, 12.0f}, {0.0f, -80.0f, 12.0f},
    {-60.0f, 24.0f, 3.0f},   {-60.0f, -33.6f, 3.0f},  {-33.6f, -60.0f, 3.0f},  {0.0f, -60.0f, 3.0f},
    {60.0f, 60.0f, 60.0f},   {-60.0f, -33.6f, 0.0f},  {-33.6f, -60.0f, 0.0f},  {0.0f, -60.0f, 0.0f},
};

// Only the first patch and the first 16 points are set; the rest of the storage starts
// zeroed, so this builds the start-up model without a copy of it.
constexpr void setStartingNet(Model& m) {
    m.patchCount = 1;
    m.pointCount = kPointCount;
    for (int32_t k = 0; k < kPointCount; ++k) {
        m.points[k] = kStartingNet[k];
        m.patchPoints[0][k] = k;
    }
}

constexpr Model startingModel() {
    Model m{};
    setStartingNet(m);
    return m;
}

}  // namespace

constinit Model model = startingModel();
ModelView modelView;
uint32_t modelVersion = 0;

void noteModelChanged() { ++modelVersion; }

const ControlPoint* startingNetPoints() { return kStartingNet; }

void resetModel() {
    // Only what a model reads is reset: the counts, and the points and patches they cover.
    setStartingNet(model);
    noteModelChanged();
}

bool validModel(const Model& m) {
    if (m.patchCount < 1 || m.patchCount > kMaxPatches) return false;
    if (m.pointCount < 1 || m.pointCount > kMaxModelPoints) return false;
    for (int32_t p = 0; p < m.patchCount; ++p)
        for (int32_t n : m.patchPoints[p])
            if (n < 0 || n >= m.pointCount) return false;
    return true;
}

void copyModel(const Model& from, Model* to) {
    to->patchCount = from.patchCount;
    to->pointCount = from.pointCount;
    std::memcpy(to->points, from.points, sizeof(ControlPoint) * static_cast<size_t>(from.pointCount));
    std::memcpy(to->patchPoints, from.patchPoints, sizeof from.patchPoints[0] * static_cast<size_t>(from.patchCount));
}

bool sameModel(const Model& a, const Model& b) {
    return a.patchCount == b.patchCount && a.pointCount == b.pointCount &&
           std::memcmp(a.points, b.points, sizeof(ControlPoint) * static_cast<size_t>(a.pointCount)) == 0 &&
           std::memcmp(a.patchPoints, b.patchPoints, sizeof a.patchPoints[0] * static_cast<size_t>(a.patchCount)) == 0;
}

bool installModel(const Model& loaded) {
    if (!validModel(loaded)) return false;
    copyModel(loaded, &model);
    // A selection names a point of the model it was made in.
    interaction.selected = kNoSelection;
    interaction.dragging = 0;
    clearChosen();
    forgetPlaced();
    noteModelChanged();
    return true;
}

void gatherPatchView(int32_t patch) {
    const int32_t* numbers = model.patchPoints[patch];
    for (int32_t k = 0; k < kPointCount; ++k) controlNet.view[k] = modelView.points[numbers[k]];
}
