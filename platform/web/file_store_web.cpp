// Replacing a file, in a page: there is no file system to write to, so the bytes go to
// the user as a download under the file's own name. The browser saves it whole or not at
// all.

#include <cstdio>

#include "files/file_store.h"
#include "platform/web/web_page.h"

bool replaceFile(const char* path, const void* bytes, size_t size, FileFailure* failure) {
    if (webOfferDownload(path, bytes, size)) return true;
    if (failure) std::snprintf(failure->reason, sizeof failure->reason, "%s", "the browser refused the download");
    return false;
}
