#pragma once
// getrusage for the tests on Windows: the peak memory of the process (its peak
// working set), in KiB as POSIX gives ru_maxrss. Wine takes it from the host's
// own count of the process's peak resident memory.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#define RUSAGE_SELF 0

struct rusage {
    long ru_maxrss = 0;
};

inline int getrusage(int, rusage* usage)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    usage->ru_maxrss = static_cast<long>(counters.PeakWorkingSetSize / 1024);
    return 0;
}
