#pragma once
// Given to every source of the Windows build ahead of its own includes: the few
// POSIX file calls the program makes (open, read, fstat and pread on a file
// descriptor), on the C runtime's descriptors. Flags that Windows has no use for
// are zero; a descriptor is never inherited by a started program; times of
// change are in whole seconds. Files open in binary mode (binmode.o is linked
// in), so bytes are read as they are.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// The C runtime keeps whole seconds only: a file's time of change is read as
// st_mtime (a timespec braced from it takes it as its seconds).
#ifndef st_mtim
#define st_mtim st_mtime
#endif

#ifdef __cplusplus
extern "C" {
#endif
// Reads at `offset` without moving the descriptor's position, as POSIX pread.
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
#ifdef __cplusplus
}
#endif
