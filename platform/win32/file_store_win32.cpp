// The export's file service on Windows: write a temporary file in the current directory,
// then rename it over the target in one step, so a failed export never leaves a
// truncated file behind.

#include "export/file_store.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

bool replaceFileContents(const char* name, const uint8_t* bytes, uint32_t size) {
    // GetTempFileNameA creates the (empty) file under a name no other file has, in the
    // same directory as the target, so the final rename never crosses volumes.
    char temporaryName[MAX_PATH];
    if (GetTempFileNameA(".", "bez", 0, temporaryName) == 0) {
        return false;
    }
    const HANDLE file = CreateFileA(temporaryName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(temporaryName);
        return false;
    }
    DWORD written = 0;
    const bool wroteAll = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    // Only a clean close says the bytes have all reached the file.
    const bool closed = CloseHandle(file) != 0;
    if (!wroteAll || !closed ||
        !MoveFileExA(temporaryName, name, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporaryName);
        return false;
    }
    return true;
}
