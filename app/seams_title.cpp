#include "app/seams_title.h"

#include <cstdio>
#include <cstring>

#include "app/model_seams.h"
#include "scene/control_net.h"

namespace {

void appendPart(char* text, size_t size, const char* part) {
    const size_t length = std::strlen(text);
    std::snprintf(text + length, size - length, "%s%s", length > 0 ? " - " : "", part);
}

}  // namespace

void appendSeamsTitle(char* text, size_t size) {
    if (interaction.seamsShown == 1) {
        const int32_t* counts = currentModelSeams().counts;
        char part[96];
        std::snprintf(part, sizeof part, "seams: %d G0, %d G1, %d G2", counts[static_cast<int32_t>(Continuity::G0)],
                      counts[static_cast<int32_t>(Continuity::G1)], counts[static_cast<int32_t>(Continuity::G2)]);
        if (counts[static_cast<int32_t>(Continuity::None)] > 0) {
            const size_t length = std::strlen(part);
            std::snprintf(part + length, sizeof part - length, ", %d open", counts[static_cast<int32_t>(Continuity::None)]);
        }
        appendPart(text, size, part);
    }
    if (interaction.keepTangents == 1) appendPart(text, size, "tangents kept");
}
