#include "app/tangent_drag.h"

#include "app/model_seams.h"
#include "scene/model.h"
#include "scene/view_transform.h"

namespace {

// The moves the frame under way shows: the dragged point first, then its followers.
struct DragPreview {
    int32_t count;  // 0 while there is no drag to preview
    PointMove moves[kMaxModelPoints];
};
DragPreview preview;

}  // namespace

void previewKeptTangents() {
    preview.count = 0;
    const int32_t k = interaction.selected;
    if (interaction.dragging != 1 || k < 0 || k >= model.pointCount) return;
    // The point alone needs no preview but the seams' colours.
    if (interaction.keepTangents != 1 && interaction.seamsShown != 1) return;
    const ViewMap map = currentViewMap();
    const ControlPoint to = modelOf(map, modelView.points[k]);
    if (interaction.keepTangents != 1) {
        preview.moves[0] = {k, to};
        preview.count = 1;
        return;
    }
    preview.count = keepTangents(model, currentModelSeams().links, k, to, preview.moves);
    for (int32_t i = 1; i < preview.count; ++i) modelView.points[preview.moves[i].point] = viewOf(map, preview.moves[i].to);
}

int32_t previewedMoves(const PointMove** moves) {
    *moves = preview.moves;
    return preview.count;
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
