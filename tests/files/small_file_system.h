#pragma once
// A small file system of a test's own (tmpfs), to run out of space on purpose. Mounting
// needs root; without it the test that asks is skipped.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

struct SmallFileSystem {
    // Mounts a tmpfs of `bytes` (rounded up to whole pages) on `directory`, which must exist.
    SmallFileSystem(const std::filesystem::path& directory, size_t bytes) : where(directory) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        mounted = mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted) why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted) umount2(where.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Fills the file system with a file named `filler` until only `bytesLeft` (whole pages)
    // are free.
    void fillLeaving(size_t bytesLeft) const {
        const std::string file = (where / "filler").string();
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        static char block[64 * 1024];
        size_t size = 0;
        for (;;) {
            const ssize_t n = write(fd, block, sizeof block);
            if (n <= 0) break;
            size += static_cast<size_t>(n);
        }
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t freed = (bytesLeft + page - 1) / page * page;
        if (ftruncate(fd, static_cast<off_t>(size > freed ? (size - freed) / page * page : 0)) != 0) {
            why = "cannot shrink the filler";
        }
        close(fd);
    }

    std::filesystem::path where;
    bool mounted = false;
    mutable std::string why;
};
