#pragma once
// For the core's tests on Windows: there are no FIFOs to make, and the test that
// makes one is not run there.
#include <cerrno>

inline int mkfifo(const char*, int)
{
    errno = ENOSYS;
    return -1;
}
