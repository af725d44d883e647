#include "fonts_folder.h"

#include "platform/process.h"
#include "special_folders.h"

#include <cstdlib>

namespace glyphane {

Command fontsFolderCommand(const std::string& fontsDir, const std::string& homeDir)
{
    return {"xdg-open", {fontsDir.empty() ? homeDir : fontsDir}};
}

void openFontsFolder(platform::WindowHandle owner)
{
    const char* home = std::getenv("HOME");
    const Command command = fontsFolderCommand(GetFontsDir(owner), home ? home : "/");
    platform::startDetached(command.program, command.arguments);
}

} // namespace glyphane
