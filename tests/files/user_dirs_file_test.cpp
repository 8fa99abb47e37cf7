#include "files/user_dirs_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UserDirsFile, TheDocumentsDirectoryComesFromUserDirsOrIsTheHome) {
    const struct {
        const char* userDirs;  // null: no user-dirs.dirs
        std::string documents;
    } cases[] = {
        {nullptr, "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u/Documents"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/u/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/papers\"", "/srv/papers"},        // absolute, no line end
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/u"},               // the home itself
        {"XDG_DOCUMENTS_DIR=\"Documents\"\n", "/home/u"},            // neither form: ignored
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\n", "/home/u"},        // unclosed quote
        {"#XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u"},     // a comment
        {"XDG_DOCUMENTS_DIR_OLD=\"/old\"\n", "/home/u"},             // another key
    };
    for (const auto& c : cases) {
        char out[256];
        ASSERT_TRUE(documentsDirectory(c.userDirs, "/home/u", out, sizeof out)) << c.documents;
        EXPECT_EQ(std::string(out), c.documents) << (c.userDirs ? c.userDirs : "(none)");
    }
    char tiny[8];
    EXPECT_FALSE(documentsDirectory("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u", tiny, sizeof tiny));
}

}  // namespace
