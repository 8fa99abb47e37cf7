// Replacing a file, in a page: there is no file system to write to, so the bytes go to
// the user as a download under the file's own name. The browser saves it whole or not at
// all. A file the page opened (in the module's in-memory file system) takes the bytes as
// well, so that the next save finds there what this one saved, as on a disk.

#include <cstdio>

#include "files/file_store.h"

// The page script's download (web_page.js; platform/web/web_page.h says more).
extern "C" int webOfferDownload(const char* name, const void* bytes, size_t size);

bool replaceFiles(const FileContents* files, int32_t count, FileFailure* failure) {
    for (int32_t i = 0; i < count; ++i) {
        if (webOfferDownload(files[i].path, files[i].bytes, files[i].size)) continue;
        if (failure) {
            std::snprintf(failure->reason, sizeof failure->reason, "%s", "the browser refused the download");
            failure->failedFile = i;
            failure->filesReplaced = i;
        }
        return false;
    }
    return true;
}

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    const FileContents file{path, bytes, size};
    return replaceFiles(&file, 1, failure);
}

// The page keeps its work in the browser's storage (platform/web/page_document.h), not in
// files of its own: nothing asks for a new file, and none could be made.
bool createNewFile(const char*, const void*, size_t, bool* exists, FileFailure* failure) {
    if (exists) *exists = false;
    if (failure) std::snprintf(failure->reason, sizeof failure->reason, "%s", "a page makes no files of its own");
    return false;
}
