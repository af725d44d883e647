/*
 * Turns a font file or the fonts folder into an xdg-open command: the two builders only compute a
 * value, and the two open functions find the path, call a builder and start the result.
 */
#include "fonts_folder.h"

#include "platform/process.h"
#include "special_folders.h"

#include <cstdlib>
#include <filesystem>

namespace glyphane {

Command fontsFolderCommand(const std::string& fontsDir, const std::string& homeDir)
{
    return {"xdg-open", {fontsDir.empty() ? homeDir : fontsDir}};
}

Command fontFileFolderCommand(const std::string& fontFile)
{
    const std::size_t slash = fontFile.find_last_of('/');
    // "/usr/a.ttf" gives "/usr"; "/a.ttf" gives an empty string, which the next line turns into
    // "/".
    std::string folder = slash == std::string::npos ? std::string(".") : fontFile.substr(0, slash);
    return {"xdg-open", {folder.empty() ? std::string("/") : folder}};
}

// The folder of the file itself: a link (Debian's alias links name fonts from
// /usr/share/fonts/truetype, through /etc/alternatives) is resolved first.
void openFontFileFolder(const std::string& fontFile)
{
    std::error_code error;
    // With the error code passed, a path that cannot be resolved does not throw, and the path as
    // given is used.
    const std::filesystem::path real = std::filesystem::canonical(fontFile, error);
    const Command command = fontFileFolderCommand(error ? fontFile : real.string());
    platform::startDetached(command.program, command.arguments);
}

void openFontsFolder(platform::WindowHandle owner)
{
    // Null when HOME is unset, and a std::string must not be made from null.
    const char* home = std::getenv("HOME");
    const Command command = fontsFolderCommand(GetFontsDir(owner), home ? home : "/");
    platform::startDetached(command.program, command.arguments);
}

} // namespace glyphane
