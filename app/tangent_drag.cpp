#include "app/tangent_drag.h"

#include "app/model_seams.h"
#include "scene/model.h"
#include "scene/view_transform.h"

namespace {

PointMove moves[kMaxModelPoints];

}  // namespace

void previewKeptTangents() {
    const int32_t k = interaction.selected;
    if (interaction.keepTangents != 1 || interaction.dragging != 1 || k < 0 || k >= model.pointCount) return;
    const ViewMap map = currentViewMap();
    const int32_t count = keepTangents(model, currentModelSeams().links, k, modelOf(map, modelView.points[k]), moves);
    for (int32_t i = 1; i < count; ++i) modelView.points[moves[i].point] = viewOf(map, moves[i].to);
}

int32_t keptTangentDrop(PointMove* out) {
    const int32_t k = interaction.selected;
    const ControlPoint to = modelOf(currentViewMap(), modelView.points[k]);
    if (interaction.keepTangents != 1) {
        out[0] = {k, to};
        return 1;
    }
    return keepTangents(model, currentModelSeams().links, k, to, out);
}
