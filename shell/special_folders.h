#pragma once
// The two folders the program needs from the desktop: where the save dialog
// starts, and the fonts folder that F9 opens. Empty when the lookup fails.
#include "platform/special_folder.h"

#include <string>

namespace glyphane {

std::string GetDesktopDir(platform::WindowHandle owner);
std::string GetFontsDir(platform::WindowHandle owner);

} // namespace glyphane
