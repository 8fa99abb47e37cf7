#pragma once
// The user's own directories, found from the environment: the home, the documents
// directory and the program's state directory. One definition per platform beside this
// header: user_directories_posix.cpp (also the web page's and node's) and
// user_directories_win32.cpp.

#include <cstddef>

// The user's home: HOME, or USERPROFILE on Windows; "." where it is not set or empty.
const char* homeDirectory();

// The documents directory of the user whose home is `home`, into `out`: XDG_DOCUMENTS_DIR
// of their user-dirs.dirs (in $XDG_CONFIG_HOME, or ~/.config), or the home where that is
// not set; "HOME\Documents" on Windows. It may not exist.
void documentsDirectoryOf(const char* home, char* out, size_t size);

// The program's state directory, made (for the user alone) with every missing one above
// it: $XDG_STATE_HOME/PROGRAM when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/PROGRAM; %LOCALAPPDATA%\PROGRAM on Windows. False, with the reason,
// when it cannot be found or made.
bool stateDirectory(const char* program, char* out, size_t size, char* reason, size_t reasonSize);
