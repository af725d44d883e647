#include "posix_files.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // An explicit offset: the read neither uses nor moves the descriptor's
    // position (the file is not opened for overlapped reads, so this waits).
    OVERLAPPED at{};
    const auto from = static_cast<std::uint64_t>(offset);
    at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    const DWORD wanted = count > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!ReadFile(handle, buffer, wanted, &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(got);
}
