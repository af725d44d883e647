#pragma once
// Whether there is a screen to show the window on, asked before Qt starts: Qt's
// own message for a missing display is a page of plugin diagnostics.
namespace glyphane::platform {

bool displayAvailable();

// The one-line message for when there is none.
inline constexpr const char* NoDisplayMessage =
    "glyphane: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)";

} // namespace glyphane::platform
