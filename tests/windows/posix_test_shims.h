#pragma once
// For the core's tests on Windows: there are no FIFOs to make, and the test that
// makes one is not run there.
#include <cerrno>

// Takes a path as std::filesystem::path gives it there: wide characters.
template <typename Char>
int mkfifo(const Char*, int)
{
    errno = ENOSYS;
    return -1;
}
