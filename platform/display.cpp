#include "display.h"

#include <cstdlib>
#include <string>

namespace glyphane::platform {

// On X11 and Wayland, the display is named by the environment; the offscreen
// and other platforms need none.
bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool needsDisplay = !platform || !*platform || std::string(platform).rfind("xcb", 0) == 0
                              || std::string(platform).rfind("wayland", 0) == 0;
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    return !needsDisplay || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace glyphane::platform
