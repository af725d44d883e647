#pragma once
// Font files are opened without blocking and read at offsets: a FIFO or a
// device put in a font's place must not stop the window, and a file cut short
// gives short reads, not a fault.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace glyphane::platform {

// The file at `path` opened for reading without blocking, if it is a regular
// file that is not empty (`st` then describes it); -1 otherwise.
int openRegularFile(const std::string& path, struct stat& st);

// Reads `count` bytes at `offset`, going on after interruptions and short
// reads; gives how many it read.
std::size_t preadAll(int fd, unsigned char* buffer, std::size_t count, std::uint64_t offset);

// A file descriptor closed when it goes.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor();
};

} // namespace glyphane::platform
