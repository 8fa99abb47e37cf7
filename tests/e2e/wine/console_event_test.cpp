// Calls the file store's console control handler as Windows does, on a thread of its own
// while a large file is being written, with the event named on the command line: for
// break and close the process must end with STATUS_CONTROL_C_EXIT and leave no
// temporary file; any other event (logoff) is passed on and the write finishes.
// Wine sends Ctrl-C (from SIGINT) but neither of these, so the test calls the handler.
// usage: console-event-test.exe break|close|logoff DIRECTORY

#include <cstdio>
#include <cstring>

#include "files/file_store.h"
#include "files/file_store_win32.h"

namespace {

char large[64 * 1024 * 1024];
char target[MAX_PATH];
DWORD event;

DWORD WINAPI writeLargeFile(LPVOID) { return replaceFile(target, large, sizeof large, nullptr) ? 0 : 1; }

DWORD WINAPI signalEvent(LPVOID) { return removeTemporariesOnInterrupt(event); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* name = argv[1];
    event = std::strcmp(name, "break") == 0 ? CTRL_BREAK_EVENT
            : std::strcmp(name, "close") == 0 ? CTRL_CLOSE_EVENT
                                               : CTRL_LOGOFF_EVENT;
    std::snprintf(target, sizeof target, "%s\\big.bin", argv[2]);
    char pattern[MAX_PATH];
    std::snprintf(pattern, sizeof pattern, "%s\\.big.bin.tmp-*", argv[2]);
    const HANDLE writer = CreateThread(nullptr, 0, writeLargeFile, nullptr, 0, nullptr);
    for (int i = 0; i < 20000; ++i) {
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA(pattern, &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            break;
        }
        Sleep(1);
    }
    WaitForSingleObject(CreateThread(nullptr, 0, signalEvent, nullptr, 0, nullptr), INFINITE);
    WaitForSingleObject(writer, INFINITE);
    DWORD written = 1;
    GetExitCodeThread(writer, &written);
    return static_cast<int>(written);
}
