#pragma once
// Output names as the file system sees them: on Windows two names that differ only in
// case are one file, and a few names (con, nul, com1, ...) are devices, not files, with
// any extension.

#include <string_view>

// Whether the two names are the same file here (ASCII letters compared without case on
// Windows, exactly elsewhere).
bool sameFileName(std::string_view a, std::string_view b);

// Whether `keep NAME` would write the export itself, surface.3ds.
bool isExportName(std::string_view name);

// Whether NAME (with whatever extension it is given) is a Windows device: con, prn, aux,
// nul, com0..com9, lpt0..lpt9 and com or lpt with a superscript 1, 2 or 3 (in UTF-8 or
// the ANSI code page's single byte), in any case, alone or before a '.'.
bool isWindowsDeviceName(std::string_view name);
