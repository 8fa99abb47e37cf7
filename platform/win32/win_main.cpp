// The Windows program's entry point: `bezier [FILE] [--patch N] [--output-dir DIR |
// --in-documents]` (app/command_line.h),
// read from WinMain's command line. Once the viewer runs it never returns, because the
// shell's exit ends the process with the quit message's code. --help, --version, a
// wrong command line (exit status 2) and a net file that cannot be read (2) are
// answered before any window opens.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/shell_api.h"
#include "app/key_output_writers.h"
#include "platform/win32/win32_shell.h"

namespace {

// Windows command lines are at most 32,767 characters; the words never take more.
constexpr int kMaxWords = 64;
char wordStorage[32768];
const char* words[kMaxWords + 1];
CommandLine commandLine;

// A GUI program has no standard handles of its own; started from a console, it writes
// to that console, and with no console at all (started from the desktop) it shows the
// text in a message box. Returns false when a handle was there but the text did not
// reach it (a full disk, a closed pipe).
bool tellUser(const char* text, bool toStandardOutput) {
    HANDLE handle = GetStdHandle(toStandardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        handle = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        const DWORD length = static_cast<DWORD>(std::strlen(text));
        DWORD written = 0;
        return WriteFile(handle, text, length, &written, nullptr) && written == length;
    }
    MessageBoxA(nullptr, text, "Bezier",
                MB_OK | (toStandardOutput ? MB_ICONINFORMATION : MB_ICONERROR));
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
    words[0] = "bezier";
    const int count = splitWindowsCommandLine(arguments ? arguments : "", wordStorage,
                                              sizeof wordStorage, words + 1, kMaxWords);
    if (count < 0) {
        commandLine = CommandLine{};
        commandLine.action = CommandAction::Misused;
        std::strcpy(commandLine.problem, "too many arguments");
    } else {
        parseCommandLine(Program::Viewer, count + 1, words, &commandLine);
    }
    static constexpr StartUpWords kWindowsWords = {tellUser, false};
    const int earlyExit = answerCommandLine(Program::Viewer, commandLine, kWindowsWords);
    if (earlyExit >= 0) return earlyExit;
    installKeyOutputs(&keyOutputWriters());
    return runViewer(win32Shell());
}
