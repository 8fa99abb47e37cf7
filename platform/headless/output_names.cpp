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
    if (stem.size() < 4) return false;
    const std::string_view port = stem.substr(0, 3);
    if (!equalIgnoringCase(port, "com") && !equalIgnoringCase(port, "lpt")) return false;
    // A digit 0..9, or a superscript one, two or three: as a byte of the ANSI code page
    // (0xB9, 0xB2, 0xB3) or in UTF-8 (C2 B9, C2 B2, C2 B3).
    const std::string_view number = stem.substr(3);
    const auto superscript = [](char c) { return c == '\xB9' || c == '\xB2' || c == '\xB3'; };
    if (number.size() == 1) return (number[0] >= '0' && number[0] <= '9') || superscript(number[0]);
    return number.size() == 2 && number[0] == '\xC2' && superscript(number[1]);
}
