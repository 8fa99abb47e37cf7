#include "app/split_keys.h"

#include <cstdio>

#include "app/coordinate_entry.h"
#include "app/input.h"
#include "app/model_surface.h"
#include "app/net_document.h"
#include "app/redrawn_rows.h"
#include "app/shell.h"
#include "raster/surface_image.h"
#include "scene/model.h"
#include "scene/patch_split.h"
#include "scene/point_selection.h"

namespace {

void notify(const char* text) {
    const Shell* shell = activeShell();
    if (shell && shell->reportNotice) shell->reportNotice(text);
}

void splitUnderCursor(SplitDirection direction) {
    const char key = direction == SplitDirection::kU ? 'U' : 'V';
    char text[256];
    int32_t x = 0, y = 0;
    SurfacePoint under{};
    if (interaction.selected != kNoSelection) {
        notify("nothing split: a point is held");
        return;
    }
    if (openedPatchNumber() > 0) {
        // Its file holds the other patches, which a save could not keep in their places.
        std::snprintf(text, sizeof text, "nothing split: patch %d was opened alone (--patch)", openedPatchNumber());
        notify(text);
        return;
    }
    if (!isSurfaceQualityMode(interaction.mode)) {
        std::snprintf(text, sizeof text, "nothing split: %c splits the patch under the cursor in a surface mode (Z, I, K or D)", key);
        notify(text);
        return;
    }
    if (!cursorPosition(&x, &y) || !surfacePointAt(x, y, &under)) {
        notify("nothing split: no patch under the cursor");
        return;
    }
    const SplitResult result = planSplit(model, under.patch, direction);
    if (result.outcome != SplitOutcome::kSplit) {
        char reason[200];
        std::snprintf(text, sizeof text, "nothing split: %s", splitRefusal(result, reason, static_cast<int32_t>(sizeof reason)));
        notify(text);
        return;
    }
    recordSplitStep(model, under.patch, direction);
    makeSplit(&model);
    noteModelShapeChanged();
}

}  // namespace

void splitAtU() { splitUnderCursor(SplitDirection::kU); }
void splitAtV() { splitUnderCursor(SplitDirection::kV); }

void noteModelShapeChanged() {
    // The numbers of the points the split left unused name points it made: nothing asked
    // or chosen by number before stays.
    clearChosen();
    forgetPlaced();
    resetCoordinateEntry();
    forgetModelSurface();
    forgetFrameDrawn();
    noteModelChanged();
    noteNetChanged();
}
