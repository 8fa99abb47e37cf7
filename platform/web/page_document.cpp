#include "platform/web/page_document.h"

#include <cstdio>
#include <cstring>

#include "app/net_document.h"
#include "platform/web/web_page.h"
#include "scene/control_net.h"
#include "scene/net_file.h"

namespace {

struct KeptNet {
    char name[512];                 // the file name S saves under
    char text[kMaxNetFileText];     // what the page keeps
    size_t size;
    char fresh[kMaxNetFileText];    // the net's text now, to compare
};

KeptNet kept;
NetProblem problem;

// The net's text now in kept.fresh; true when it or its name differs from the kept one.
bool netDiffersFromKept(size_t* size, const char** name) {
    *size = formatNetDocument(kept.fresh, sizeof kept.fresh, name);
    return *size != kept.size || std::strcmp(*name, kept.name) != 0 ||
           std::memcmp(kept.fresh, kept.text, *size) != 0;
}

void takeAsKept(size_t size, const char* name) {
    std::memcpy(kept.text, kept.fresh, size);
    kept.size = size;
    std::snprintf(kept.name, sizeof kept.name, "%s", name);
}

}  // namespace

bool openPageFile(const char* path, bool quiet) {
    if (!openNetDocument(path, 0, &problem)) {
        webShowReport(problem.text, 1);
        return false;
    }
    // The press picked a point of the old net; its drop would move one of the new.
    interaction.selected = kNoSelection;
    interaction.dragging = 0;
    if (!quiet) {
        char text[600];
        std::snprintf(text, sizeof text, "opened %s", path);
        webShowReport(text, 0);
    }
    return true;
}

void rememberKeptNet() {
    size_t size = 0;
    const char* name = nullptr;
    netDiffersFromKept(&size, &name);
    takeAsKept(size, name);
}

void keepNetIfChanged() {
    size_t size = 0;
    const char* name = nullptr;
    if (!netDiffersFromKept(&size, &name)) return;
    takeAsKept(size, name);
    webKeepNet(kept.name, kept.text, kept.size);
}
