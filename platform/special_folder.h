#pragma once
// Stands in for the shell's special-folder lookup: the folder named by a shell
// identifier, as a path that fits a 260-byte buffer, or empty.
#include <cstdint>
#include <string>

namespace glyphane::platform {

using WindowHandle = std::uintptr_t;

// The shell's identifiers (CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS).
inline constexpr int DesktopFolderId = 0x0010;
inline constexpr int FontsFolderId = 0x0014;
inline constexpr std::size_t MaxPathBytes = 260; // terminating zero included

// The path of the folder, or empty when it is unknown, does not exist, or does
// not fit MaxPathBytes. Creates nothing. The owner window is for the desktop's sake
// only (a dialog it might show); no lookup here needs it.
std::string specialFolderPath(WindowHandle owner, int folderId);

} // namespace glyphane::platform
