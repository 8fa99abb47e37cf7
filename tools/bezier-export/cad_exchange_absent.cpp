// bezier-export where the CAD kernel is not built in (the web build, for node): the STEP
// and IGES endings are known, and refused with the reason.

#include "tools/bezier-export/cad_exchange.h"

namespace {

constexpr const char kAbsent[] = "STEP and IGES need Open CASCADE Technology, which this build of bezier-export lacks";

}  // namespace

bool buildCadFile(const NetFile&, CadFormat, std::string*, std::string* reason) {
    *reason = kAbsent;
    return false;
}

bool readCadFile(const char* path, CadFormat, double, NetFile*, std::string*, std::string* problem) {
    *problem = std::string(path) + ": " + kAbsent;
    return false;
}
