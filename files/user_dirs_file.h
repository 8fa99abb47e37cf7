#pragma once
// The text of a user-dirs.dirs file, which names the XDG user directories.

#include <cstddef>

// The documents directory of the user whose home is `home`, from the text of their
// user-dirs.dirs (null: none): its XDG_DOCUMENTS_DIR line, "$HOME/..." or an absolute
// path in double quotes, or `home` where there is none. False when it does not fit.
bool documentsDirectory(const char* userDirs, const char* home, char* out, size_t size);
