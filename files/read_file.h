#pragma once
// Reading a file from its start, through a buffer of the caller's (a stdio stream would
// allocate one). Only a regular file is opened: a directory, FIFO or device in its place
// is refused at once, a FIFO without waiting for a writer. One definition per platform
// beside this header: read_file_posix.cpp (also the web page's and node's, whose runtime
// has the POSIX calls) and read_file_win32.cpp.

#include <cstddef>
#include <cstdint>

struct ReadableFile {
    int32_t descriptor;
};

enum class ReadRefusal : uint8_t {
    CannotOpen,  // `reason`: the system's words
    CannotRead,  // opened, but what it is cannot be looked at; `reason`: the system's words
    NotRegular,  // `reason`: what the path names, "a directory", "a FIFO (named pipe)", ...
};

struct ReadFailure {
    ReadRefusal refusal;
    char reason[160];
};

// Opens the regular file at `path` for reading. False, with why, when it cannot.
bool openRegularFile(const char* path, ReadableFile* file, ReadFailure* failure);

// Reads the file's next bytes into `buffer`: how many, 0 at its end, or -1 when reading
// failed (`*error` then holds the errno value).
int64_t readFileBytes(ReadableFile file, void* buffer, size_t size, int* error);

void closeReadableFile(ReadableFile file);
