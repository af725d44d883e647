#pragma once
// The commands that show the fonts folder, or the folder of one font, in the
// desktop's file manager.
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

// xdg-open with the folder that holds the font file as its one argument.
Command fontFileFolderCommand(const std::string& fontFile);

// Starts the file manager on the folder of one font's file, as the fonts-folder
// command does; nothing is reported. On Linux a link is resolved to the file it
// names first, so the folder is the one that holds the font itself.
void openFontFileFolder(const std::string& fontFile);

// Looks the folder up and starts the file manager on it, not waiting for it. The
// outcome is not reported: a desktop without a file manager simply shows nothing.
void openFontsFolder(platform::WindowHandle owner);

} // namespace glyphane
