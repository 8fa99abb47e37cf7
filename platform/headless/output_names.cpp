#include "platform/headless/output_names.h"

namespace {

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

}  // namespace

bool sameFileName(std::string_view a, std::string_view b) {
#ifdef _WIN32
    return equalIgnoringCase(a, b);
#else
    return a == b;
#endif
}

bool isExportName(std::string_view name) {
    return sameFileName(name, "surface");
}

bool isWindowsDeviceName(std::string_view name) {
    // Windows reads "con.png" and "nul.tar.gz" as the device too: only the part before the
    // first '.' counts.
    const size_t dot = name.find('.');
    const std::string_view stem = name.substr(0, dot);
    for (const char* device : {"con", "prn", "aux", "nul"}) {
        if (equalIgnoringCase(stem, device)) return true;
    }
    if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
    return equalIgnoringCase(stem.substr(0, 3), "com") || equalIgnoringCase(stem.substr(0, 3), "lpt");
}
