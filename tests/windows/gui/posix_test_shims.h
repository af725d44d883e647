#pragma once
// For the windows' and the view's tests on Windows, given to each of their
// sources ahead of its own includes: the POSIX calls they make to build FIFOs,
// devices and links, which Windows has not, fail there (ENOSYS). The cases that
// depend on those files are not run on Windows; the calls only have to compile.
#include "../posix_test_shims.h"

#include <sys/stat.h>

#include <cerrno>

inline int mkfifo(const char* path, int mode)
{
    return mkfifo<char>(path, mode);
}

inline int mknod(const char*, int, int)
{
    errno = ENOSYS;
    return -1;
}

inline int lstat(const char* path, struct stat* info)
{
    return ::stat(path, info); // no links to follow or not
}

// No user is root on Windows; the cases that drop privileges are not run there.
inline unsigned geteuid()
{
    return 1000;
}
