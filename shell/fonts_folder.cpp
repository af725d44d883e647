/*
 * Builds xdg-open command lines as plain data and then hands them to platform::startDetached,
 * keeping the choice of folder apart from the launch.
 */
#include "fonts_folder.h"

#include "platform/process.h"
#include "special_folders.h"

#include <cstdlib>

namespace glyphane {

Command fontsFolderCommand(const std::string& fontsDir, const std::string& homeDir)
{
    return {"xdg-open", {fontsDir.empty() ? homeDir : fontsDir}};
}

Command fontFileFolderCommand(const std::string& fontFile)
{
    // "/a/b.ttf" gives "/a"; "b.ttf" has no slash and gives "."; "/b.ttf" is cut to an empty
    // string, which becomes "/".
    const std::size_t slash = fontFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".") : fontFile.substr(0, slash);
    return {"xdg-open", {folder.empty() ? std::string("/") : folder}};
}

void openFontFileFolder(const std::string& fontFile)
{
    const Command command = fontFileFolderCommand(fontFile);
    platform::startDetached(command.program, command.arguments);
}

void openFontsFolder(platform::WindowHandle owner)
{
    const char* home = std::getenv("HOME");
    const Command command = fontsFolderCommand(GetFontsDir(owner), home ? home : "/");
    platform::startDetached(command.program, command.arguments);
}

} // namespace glyphane
