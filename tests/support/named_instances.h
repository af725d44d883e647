#pragma once
// Whether the system lists each named instance of a variable font as a family
// of its own, as fontconfig and Windows do; Wine's GDI lists the font once, by
// its default instance.
#ifdef _WIN32
#include <windows.h>
#endif

inline bool namedInstancesListed()
{
#ifdef _WIN32
    return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
#else
    return true;
#endif
}
