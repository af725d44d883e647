#pragma once
// The command that shows the fonts folder in the desktop's file manager.
#include "platform/special_folder.h"

#include <string>
#include <vector>

namespace glyphane {

struct Command {
    std::string program;
    std::vector<std::string> arguments;
};

// xdg-open with the folder as its one argument; with no folder, the home folder.
Command fontsFolderCommand(const std::string& fontsDir, const std::string& homeDir);

// Looks the folder up and starts the file manager on it, not waiting for it. The
// outcome is not reported: a desktop without a file manager simply shows nothing.
void openFontsFolder(platform::WindowHandle owner);

} // namespace glyphane
