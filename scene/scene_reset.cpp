#include "scene/scene_reset.h"

#include "scene/control_net.h"
#include "scene/model.h"
#include "scene/view_transform.h"

void resetScene() {
    resetModel();
    resetInteraction();
    resetViewPlacement();
}
